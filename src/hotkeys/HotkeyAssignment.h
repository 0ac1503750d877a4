#pragma once

#include <cstdint>
#include <string>

namespace snipvault {

class Hotkeys;
class SvForm;

// A letter or digit typed into Hot(i) becomes Ctrl+Shift+<it> for saved entry i; the recent
// entries have Ctrl+Shift+F1..F8. Every registration and release of the program's hotkeys
// goes through here.
class HotkeyAssignment {
  public:
    HotkeyAssignment(Hotkeys& hotkeys, SvForm& sv);

    // Every typed character is consumed: the box shows only what RegHotKey2 writes.
    void Hot_KeyPress(int Index, std::int16_t& KeyAscii);
    // Backspace, Space or "." clear the entry's hotkey; A-Z, a-z, 0-9 assign it; else nothing.
    void RegHotKey2(int Index, int KeyAscii);
    void noHotkeys_Click();

    // Which entries' keys go first; start-up and quit take the saved ones first, the option
    // the recent ones.
    enum class Order { SavedFirst, RecentFirst };
    // Registers Ctrl+Shift+F1..F8 (ids 20..27) and every saved entry whose box holds a character.
    void registerAll(Order order);
    // Gives back every id the program may hold.
    void unregisterAll(Order order);

    // The hotkey id that Ctrl+Shift+key stands for now ("K", "7", "F2"), whether or not keys
    // are registered; -1 when no entry has that key.
    int idForKey(const std::u16string& key) const;

    // a-z become A-Z; every other code stays as it is.
    static int upperCode(int code);

  private:
    void registerSaved();
    void registerRecent();
    void unregisterSaved();
    void unregisterRecent();

    Hotkeys& m_hotkeys;
    SvForm& m_sv;
};

} // namespace snipvault
