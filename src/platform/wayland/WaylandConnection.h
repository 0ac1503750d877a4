#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_interface;
class QSocketNotifier;

namespace snipvault::wayland {

// A connection of our own to the compositor, beside whatever Qt uses for its windows, so that
// the clipboard works whichever window has focus and its waits never disturb Qt. Events are
// handled from the Qt event loop and whenever catchUp() is called.
class WaylandConnection {
  public:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };

    // Connects to WAYLAND_DISPLAY and learns the globals; ok() is false when that fails.
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    bool ok() const;
    wl_display* display() const { return m_display; }
    // The first seat, or nullptr when the compositor has none.
    wl_seat* seat() const { return m_seat; }
    const Global* global(const std::string& interface) const;
    // Binds a global at the lower of its version and ours; nullptr when it is not offered.
    void* bind(const wl_interface& interface, std::uint32_t ourVersion);

    // Sends what is queued and handles every event that has arrived, without waiting.
    void catchUp();
    // Waits until the compositor has handled everything sent so far (a round trip).
    bool roundtrip();

  private:
    static void onGlobal(void* data, wl_registry* r, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* r, std::uint32_t name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    std::vector<Global> m_globals;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_dispatching = false;
};

} // namespace snipvault::wayland
