#pragma once

#include "platform/Hotkeys.h"
#include "platform/x11/XcbConnection.h"

#include <functional>
#include <map>
#include <vector>

struct _XCBKeySymbols;

namespace snipvault::x11 {

// System-wide hotkeys as key grabs on the root window. A grab matches the exact modifier mask,
// so every key is grabbed once for each combination of the lock modifiers (Caps, Num, Scroll
// Lock), and a press is matched with those bits ignored. Grabs are checked requests: a key
// that another client holds is refused here and never reaches an error handler.
class XcbHotkeys : public Hotkeys {
  public:
    XcbHotkeys();
    ~XcbHotkeys() override;

    void listen(Pressed pressed) override;
    void stopListening() override;
    bool bind(int id, HotkeyKey key) override;
    bool unbind(int id) override;

  private:
    struct Grab {
        HotkeyKey key;
        std::vector<std::uint8_t> keycodes;
    };

    bool grab(Grab& g);
    void ungrab(const Grab& g);
    std::vector<std::uint16_t> lockVariants() const;
    void readLockMasks();
    void onEvent(const xcb_generic_event_t& e);
    void onKeyPress(std::uint8_t keycode, std::uint16_t state);
    void remap();

    XcbConnection m_x;
    _XCBKeySymbols* m_syms = nullptr;
    std::uint16_t m_numLock = 0, m_scrollLock = 0;
    std::map<int, Grab> m_grabs;
    Pressed m_pressed;
};

} // namespace snipvault::x11
