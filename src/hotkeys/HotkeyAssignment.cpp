#include "hotkeys/HotkeyAssignment.h"

#include "hotkeys/HotkeyIds.h"
#include "platform/Hotkeys.h"
#include "ui/Decimal.h"
#include "ui/SvForm.h"

namespace snipvault {

namespace {

constexpr char16_t kNoShortcut[] = u"No shortcut key has been set";

bool clears(int code) { return code == 8 || code == 32 || code == 46; }

bool assignable(int code) { return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'); }

} // namespace

HotkeyAssignment::HotkeyAssignment(Hotkeys& hotkeys, SvForm& sv) : m_hotkeys(hotkeys), m_sv(sv) {}

int HotkeyAssignment::upperCode(int code) { return code >= 'a' && code <= 'z' ? code - 32 : code; }

void HotkeyAssignment::Hot_KeyPress(int Index, std::int16_t& KeyAscii) {
    SvForm& sv = m_sv;
    const int c = upperCode(KeyAscii);
    for (const TextBox* box : sv.Hot) {
        if (!box->text().empty() && box->text()[0] == c) {
            KeyAscii = 0;
            return;
        }
    }
    if (sv.noHotkeys->checked() == 0) RegHotKey2(Index, KeyAscii);
    KeyAscii = 0;
}

void HotkeyAssignment::RegHotKey2(int Index, int KeyAscii) {
    SvForm& sv = m_sv;
    Hotkeys& hotkeys = m_hotkeys;
    const int code = upperCode(KeyAscii);
    TextBox& box = *sv.Hot[Index];
    if (clears(code)) {
        hotkeys.UnregisterHotKey(Index);
        box.setToolTip(kNoShortcut);
        box.setText(u"");
    } else if (assignable(code)) {
        const std::u16string character(1, static_cast<char16_t>(code));
        hotkeys.UnregisterHotKey(Index);
        hotkeys.RegisterHotKey(Index, kModControlShift, static_cast<unsigned>(code));
        box.setToolTip(u"Press Ctrl+Shift+" + character + u" to copy the text " +
                       decimal(Index + 1) + u" to your clipboard");
        box.setText(character);
    }
}

int HotkeyAssignment::idForKey(const std::u16string& key) const {
    if (key.size() == 2 && key[0] == u'F' && key[1] >= u'1' && key[1] < u'1' + SvForm::kRecent)
        return kFirstRecentId + (key[1] - u'1');
    if (key.size() != 1 || !assignable(key[0])) return -1;
    for (int i = 0; i < SvForm::kSaved; ++i)
        if (m_sv.Hot[i]->text() == key) return i;
    return -1;
}

void HotkeyAssignment::registerRecent() {
    for (int j = 0; j < SvForm::kRecent; ++j)
        m_hotkeys.RegisterHotKey(kFirstRecentId + j, kModControlShift, kVkF1 + j);
}

void HotkeyAssignment::registerSaved() {
    for (int i = 0; i < SvForm::kSaved; ++i) {
        const std::u16string& text = m_sv.Hot[i]->text();
        if (!text.empty()) RegHotKey2(i, upperCode(text[0]));
    }
}

void HotkeyAssignment::unregisterRecent() {
    for (int j = 0; j < SvForm::kRecent; ++j) m_hotkeys.UnregisterHotKey(kFirstRecentId + j);
}

void HotkeyAssignment::unregisterSaved() {
    for (int i = 0; i < SvForm::kSaved; ++i) m_hotkeys.UnregisterHotKey(i);
}

void HotkeyAssignment::registerAll(Order order) {
    if (order == Order::SavedFirst) {
        registerSaved();
        registerRecent();
    } else {
        registerRecent();
        registerSaved();
    }
}

void HotkeyAssignment::unregisterAll(Order order) {
    if (order == Order::SavedFirst) {
        unregisterSaved();
        unregisterRecent();
    } else {
        unregisterRecent();
        unregisterSaved();
    }
}

void HotkeyAssignment::noHotkeys_Click() {
    if (m_sv.noHotkeys->checked() == 0) {
        m_sv.noHotkeys->setChecked(true);
        unregisterAll(Order::RecentFirst);
    } else {
        m_sv.noHotkeys->setChecked(false);
        registerAll(Order::RecentFirst);
    }
}

} // namespace snipvault
