#include "hotkeys/HotkeyAssignment.h"

#include "entries/TrayIcon.h"
#include "platform/Hotkeys.h"
#include "ui/Decimal.h"
#include "ui/SvForm.h"

namespace snipvault {

namespace {

constexpr char16_t kNoShortcut[] = u"No shortcut key has been set";

static_assert(SvForm::kSaved == 10 && SvForm::kRecent == 8, "one taken mark per hotkey");

bool clears(int code) {
    return code == 8 || code == 32 || code == 46;
}

bool assignable(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
}

std::u16string recentKey(int j) {
    return u"F" + decimal(j + 1);
}

std::u16string takenTip(const std::u16string& key) {
    return u"Ctrl+Shift+" + key + u" is taken by another program; type " + key +
           u" here again to try once more";
}

// "F1, F2 and G": the list the balloon names after one "Ctrl+Shift+".
std::u16string joined(const std::vector<std::u16string>& keys) {
    std::u16string out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // With three keys, the second is preceded by a comma and the third by "and"; a single key
        // gets neither.
        if (i > 0) out += i + 1 == keys.size() ? u" and " : u", ";
        out += keys[i];
    }
    return out;
}

} // namespace

HotkeyAssignment::HotkeyAssignment(Hotkeys& hotkeys, SvForm& sv, TrayIcon& tray)
    : m_hotkeys(hotkeys), m_sv(sv), m_tray(tray) {}

// Maps 'a' (97) to 'A' (65) and leaves other codes alone, so applying it twice along the way does
// no harm.
int HotkeyAssignment::upperCode(int code) {
    return code >= 'a' && code <= 'z' ? code - 32 : code;
}

void HotkeyAssignment::Hot_KeyPress(int Index, std::int16_t& KeyAscii) {
    SvForm& sv = m_sv;
    const int c = upperCode(KeyAscii);
    KeyAscii = 0;
    for (int j = 0; j < SvForm::kSaved; ++j) {
        const std::u16string& shown = sv.Hot[j]->text();
        if (shown.empty() || shown[0] != c) continue;
        // The box's own character again is a retry while another program holds its key.
        if (j == Index && m_savedTaken[Index]) break;
        if (j != Index) tellRefused(Index, refusedAsTaken(j, shown));
        return;
    }
    if (sv.noHotkeys->checked()) {
        tellRefused(Index, {u"Hotkeys are off",
                            u"\"Don't use hotkeys\" is ticked in File, Options; untick it to give "
                            u"this text a hotkey."});
        return;
    }
    if (!clears(c) && !assignable(c)) {
        tellRefused(Index, {u"Not a hotkey", u"A hotkey is a letter A to Z or a digit 0 to 9, "
                                             u"pressed with Ctrl+Shift. Backspace, Space or . "
                                             u"removes one."});
        return;
    }
    RegHotKey2(Index, c);
    if (m_savedTaken[Index]) tellTaken({sv.Hot[Index]->text()});
}

HotkeyAssignment::Refusal HotkeyAssignment::refusedAsTaken(int owner,
                                                           const std::u16string& character) {
    return {character + u" is already a hotkey",
            u"Saved text " + decimal(owner + 1) + u" has Ctrl+Shift+" + character +
                u". Type another letter or digit here, or clear " + character +
                u" there first (Backspace, Space or .)."};
}

// Said beside the box, where the user is looking, and to a screen reader.
void HotkeyAssignment::tellRefused(int Index, const Refusal& why) {
    m_sv.Hot[Index]->showHint(why.title, why.text);
}

// Does not look at noHotkeys itself, so callers decide whether binding is wanted. A code that
// neither clears nor can be assigned changes nothing.
void HotkeyAssignment::RegHotKey2(int Index, int KeyAscii) {
    const int code = upperCode(KeyAscii);
    TextBox& box = *m_sv.Hot[Index];
    if (clears(code)) {
        m_hotkeys.unbind(Index);
        m_savedTaken[Index] = false;
        box.setToolTip(kNoShortcut);
        box.setText(u"");
    } else if (assignable(code)) {
        assign(Index, code);
    }
}

void HotkeyAssignment::Hot_Change(int Index) {
    const std::u16string& key = m_sv.Hot[Index]->text();
    m_sv.mnuText[Index]->setShortcut(key.empty() ? u"" : u"Ctrl+Shift+" + key);
}

// The box shows the character whatever the outcome, so it is stored and tried again at the next
// start; only the tooltip tells a taken key from a working one.
bool HotkeyAssignment::assign(int Index, int code) {
    const std::u16string character(1, static_cast<char16_t>(code));
    TextBox& box = *m_sv.Hot[Index];
    // The old key is given up before the new one is tried, so after a refusal the entry has no
    // working hotkey, not its former one.
    m_hotkeys.unbind(Index);
    const std::optional<HotkeyKey> key = HotkeyKey::character(static_cast<char16_t>(code));
    const bool ok = key && m_hotkeys.bind(Index, *key);
    m_savedTaken[Index] = !ok;
    box.setToolTip(ok ? u"Press Ctrl+Shift+" + character + u" to copy the text " +
                            decimal(Index + 1) + u" to your clipboard"
                      : takenTip(character));
    box.setText(character);
    return ok;
}

int HotkeyAssignment::idForKey(const std::u16string& key) const {
    if (key == u"F" + decimal(kHistoryFunctionKey)) return kHistoryId;
    if (key.size() == 2 && key[0] == u'F' && key[1] >= u'1' && key[1] < u'1' + SvForm::kRecent)
        return kFirstRecentId + (key[1] - u'1');
    if (key.size() != 1 || !assignable(key[0])) return -1;
    for (int i = 0; i < SvForm::kSaved; ++i)
        if (m_sv.Hot[i]->text() == key) return i;
    return -1;
}

std::u16string HotkeyAssignment::recentToolTip(int j) const {
    if (m_recentTaken[j])
        return u"Ctrl+Shift+" + recentKey(j) +
               u" is taken by another program, so it does not copy this text";
    return u"Press Ctrl+Shift+" + recentKey(j) + u" to copy this text to your clipboard";
}

void HotkeyAssignment::registerRecent(std::vector<std::u16string>& taken) {
    for (int j = 0; j < SvForm::kRecent; ++j) {
        // The mark is set before recentToolTip() reads it. The dereference relies on function()
        // yielding a key for 1 to 8.
        m_recentTaken[j] = !m_hotkeys.bind(kFirstRecentId + j, *HotkeyKey::function(j + 1));
        if (m_recentTaken[j]) taken.push_back(recentKey(j));
        m_sv.RecentBut[j]->setToolTip(recentToolTip(j));
    }
}

void HotkeyAssignment::registerSaved(std::vector<std::u16string>& taken) {
    for (int i = 0; i < SvForm::kSaved; ++i) {
        const std::u16string& text = m_sv.Hot[i]->text();
        if (text.empty()) continue;
        RegHotKey2(i, upperCode(text[0]));
        // The box is read again because RegHotKey2 may have rewritten it: "ab" has become "A" by
        // now.
        if (m_savedTaken[i]) taken.push_back(m_sv.Hot[i]->text());
    }
}

void HotkeyAssignment::unregisterRecent() {
    for (int j = 0; j < SvForm::kRecent; ++j) {
        m_hotkeys.unbind(kFirstRecentId + j);
        // Cleared first, or the tooltip would still call the key taken.
        m_recentTaken[j] = false;
        m_sv.RecentBut[j]->setToolTip(recentToolTip(j));
    }
}

void HotkeyAssignment::unregisterSaved() {
    for (int i = 0; i < SvForm::kSaved; ++i) {
        m_hotkeys.unbind(i);
        // The characters stay in the boxes, so registerSaved() can bind them again later. Only a
        // refused key has a tooltip that needs putting back; the others already show the plain
        // one.
        if (!m_savedTaken[i]) continue;
        m_savedTaken[i] = false;
        const std::u16string& character = m_sv.Hot[i]->text();
        m_sv.Hot[i]->setToolTip(character.empty()
                                    ? kNoShortcut
                                    : u"Press Ctrl+Shift+" + character + u" to copy the text " +
                                          decimal(i + 1) + u" to your clipboard");
    }
}

void HotkeyAssignment::registerHistory(std::vector<std::u16string>& taken) {
    const std::u16string key = u"F" + decimal(kHistoryFunctionKey);
    const bool ok = m_hotkeys.bind(kHistoryId, *HotkeyKey::function(kHistoryFunctionKey));
    if (!ok) taken.push_back(key);
    m_sv.mnuHistory->setShortcut(ok ? u"Ctrl+Shift+" + key : u"");
}

void HotkeyAssignment::unregisterHistory() {
    m_hotkeys.unbind(kHistoryId);
    m_sv.mnuHistory->setShortcut(u"");
}

void HotkeyAssignment::registerAll(Order order) {
    std::vector<std::u16string> taken;
    if (order == Order::SavedFirst) {
        registerSaved(taken);
        registerRecent(taken);
    } else {
        registerRecent(taken);
        registerSaved(taken);
    }
    registerHistory(taken);
    if (!taken.empty()) tellTaken(taken);
}

void HotkeyAssignment::unregisterAll(Order order) {
    if (order == Order::SavedFirst) {
        unregisterSaved();
        unregisterRecent();
    } else {
        unregisterRecent();
        unregisterSaved();
    }
    unregisterHistory();
}

void HotkeyAssignment::tellTaken(const std::vector<std::u16string>& keys) {
    const bool one = keys.size() == 1;
    m_tray.showMessage(
        u"Another program already uses Ctrl+Shift+" + joined(keys) + u", so " +
        (one ? u"that key does" : u"these keys do") +
        u" nothing here. Type a key into its box again, or turn \"Don't use hotkeys\" on and "
        u"off, to try once more.");
}

// Flips the tick itself and then makes the bindings match. Turning it on and off again retries
// every refused key, as the balloon advises.
void HotkeyAssignment::noHotkeys_Click() {
    if (!m_sv.noHotkeys->checked()) {
        m_sv.noHotkeys->setChecked(true);
        unregisterAll(Order::RecentFirst);
    } else {
        m_sv.noHotkeys->setChecked(false);
        registerAll(Order::RecentFirst);
    }
}

} // namespace snipvault
