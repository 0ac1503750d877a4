#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace snipvault {

class Hotkeys;
class SvForm;
class TrayIcon;

// A letter or digit typed into Hot(i) becomes Ctrl+Shift+<it> for saved entry i; the recent
// entries have Ctrl+Shift+F1..F8. Every registration and release of the program's hotkeys
// goes through here. A key another program holds keeps its box and character, but the box (or
// the recent entry's button) says so in its tooltip, and the user hears once which keys are
// taken.
class HotkeyAssignment {
  public:
    // tray: where the user is told about keys that could not be registered.
    HotkeyAssignment(Hotkeys& hotkeys, SvForm& sv, TrayIcon& tray);

    // Every typed character is consumed: the box shows only what RegHotKey2 writes. Typing the
    // character of a box whose key is taken tries that key again. A character refused (another
    // box has it, it is no letter or digit, hotkeys are off) is told beside the box.
    void Hot_KeyPress(int Index, std::int16_t& KeyAscii);
    // Backspace, Space or "." clear the entry's hotkey; A-Z, a-z, 0-9 assign it; else nothing.
    void RegHotKey2(int Index, int KeyAscii);
    // Hot(Index) changed: the File and tray menus show the entry's key beside its caption.
    void Hot_Change(int Index);
    void noHotkeys_Click();

    // Which entries' keys go first; start-up and quit take the saved ones first, the option
    // the recent ones.
    enum class Order { SavedFirst, RecentFirst };
    // Registers Ctrl+Shift+F1..F8 (ids 20..27), every saved entry whose box holds a character and
    // Ctrl+Shift+F9 for the History window; one balloon names the keys that could not be
    // registered. The History menu item shows its key while it is registered.
    void registerAll(Order order);
    // Gives back every id the program may hold; no key counts as taken any more.
    void unregisterAll(Order order);

    // The tooltip of RecentBut(j): its key, or that another program holds it.
    std::u16string recentToolTip(int j) const;
    // The hotkey id that Ctrl+Shift+key stands for now ("K", "7", "F2"), whether or not keys
    // are registered; -1 when no entry has that key.
    int idForKey(const std::u16string& key) const;

    // a-z become A-Z; every other code stays as it is.
    static int upperCode(int code);

  private:
    // Why a typed character did not become the box's hotkey.
    struct Refusal {
        std::u16string title;
        std::u16string text;
    };
    static Refusal refusedAsTaken(int owner, const std::u16string& character);
    void tellRefused(int Index, const Refusal& why);
    bool assign(int Index, int code);
    void registerSaved(std::vector<std::u16string>& taken);
    void registerRecent(std::vector<std::u16string>& taken);
    void unregisterSaved();
    void unregisterRecent();
    void registerHistory(std::vector<std::u16string>& taken);
    void unregisterHistory();
    void tellTaken(const std::vector<std::u16string>& keys);

    Hotkeys& m_hotkeys;
    SvForm& m_sv;
    TrayIcon& m_tray;
    // Keys whose last registration another program refused.
    std::array<bool, 10> m_savedTaken{};
    std::array<bool, 8> m_recentTaken{};
};

} // namespace snipvault
