#pragma once

#include <cstdint>

namespace snipvault {

class Program;

// A letter or digit typed into Hot(i) becomes Ctrl+Shift+<it> for saved entry i.
class HotkeyAssignment {
  public:
    explicit HotkeyAssignment(Program& program);

    // Every typed character is consumed: the box shows only what RegHotKey2 writes.
    void Hot_KeyPress(int Index, std::int16_t& KeyAscii);
    // Backspace, Space or "." clear the entry's hotkey; A-Z, a-z, 0-9 assign it; else nothing.
    void RegHotKey2(int Index, int KeyAscii);
    void noHotkeys_Click();

    // Registers the recent entries' Ctrl+Shift+F1..F8 (ids 20..27).
    void registerRecent();
    // Registers every saved entry whose box holds a character.
    void registerSaved();

    // a-z become A-Z; every other code stays as it is.
    static int upperCode(int code);

  private:
    Program& m_program;
};

} // namespace snipvault
