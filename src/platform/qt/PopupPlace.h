#pragma once

#include <QPoint>

#include <optional>

namespace snipvault::qt {

// While one lives, the program's popup menus open at its point instead of at the pointer: the
// tray knows where a host asked for the menu when the pointer's place is unknown to us.
class PopupPlace {
  public:
    explicit PopupPlace(QPoint p) : m_previous(s_point) { s_point = p; }
    ~PopupPlace() { s_point = m_previous; }
    PopupPlace(const PopupPlace&) = delete;
    PopupPlace& operator=(const PopupPlace&) = delete;

    static std::optional<QPoint> point() { return s_point; }

  private:
    std::optional<QPoint> m_previous;
    static inline std::optional<QPoint> s_point;
};

} // namespace snipvault::qt
