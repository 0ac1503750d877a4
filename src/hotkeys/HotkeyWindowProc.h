#pragma once

#include "platform/Hotkeys.h"

namespace snipvault {

class Program;
class TextBox;

// Stands in front of sv's window procedure: a hotkey message copies the entry its id names;
// every message, hotkeys included, then goes on to the window's own procedure.
class HotkeyWindowProc : public MessageHandler {
  public:
    explicit HotkeyWindowProc(Program& program);

    std::intptr_t handleMessage(const WindowMessage& m) override { return HotkeyWndProc(m); }
    std::intptr_t HotkeyWndProc(const WindowMessage& m);

    // Once at start-up, before the first registration; once at shutdown.
    void install();
    void remove();

    // The box an id names: 0..9 saved, 20..27 recent; nullptr for any other id.
    const TextBox* entryFor(long id) const;

  private:
    void copy(long id);

    Program& m_program;
};

} // namespace snipvault
