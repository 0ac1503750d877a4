#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

namespace snipvault::x11 {

// The owner of the X screen's tray selection, which is the XEmbed tray host, watched over Qt's
// own X connection. ownerChanged runs from inside the event that told of a new owner (there) or
// of the owner's end (not there). Without an X connection nothing is ever reported.
class XEmbedTrayWatch : public QAbstractNativeEventFilter {
  public:
    explicit XEmbedTrayWatch(std::function<void(bool there)> ownerChanged);
    ~XEmbedTrayWatch() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    std::function<void(bool)> m_ownerChanged;
    std::uint32_t m_trayAtom = 0;
    std::uint8_t m_xfixesEvent = 0;
};

} // namespace snipvault::x11
