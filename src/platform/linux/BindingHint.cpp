#include "platform/linux/BindingHint.h"

#include "platform/SettingsBackend.h"

#include <QMessageBox>
#include <QString>

#include <cctype>
#include <cstdio>

namespace snipvault::session {
namespace {

const std::string kKey = "Software\\ovx\\svlt\\Desktop";
const std::string kValue = "Key bindings hint shown";

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The command line does what Ctrl+Shift+KEY does.
bool BindingHotkeys::bind(int id, HotkeyKey key) {
    // Noted whether or not the grab below succeeds: the desktop's own binding runs a command and
    // needs no grab.
    m_names[id] = key.name();
    return m_keys.bind(id, key);
}

bool BindingHotkeys::unbind(int id) {
    m_names.erase(id);
    return m_keys.unbind(id);
}

std::string BindingHotkeys::hint(const std::string& program, Desktop desktop) const {
    const bool sway = desktop == Desktop::Sway;
    std::string text =
        "This desktop passes global keys to Snipvault only while one of its windows has focus. "
        "To use them everywhere, bind each key in the desktop's keyboard settings to a command "
        "line:\n\n";
    // Two ids may share a key: K under ids 1 and 4 gives one line.
    std::map<std::string, bool> seen;
    for (const auto& [id, key] : m_names) {
        if (seen[key]) continue;
        seen[key] = true;
        // For K, sway's binding reads ctrl+shift+k, while the argument stays "--hotkey K".
        const std::string line = program + " --hotkey " + key;
        if (sway)
            text += "bindsym ctrl+shift+" + lower(key) + " exec " + line + "\n";
        else
            text += "Ctrl+Shift+" + key + ":  " + line + "\n";
    }
    if (sway) return text + "\n(in sway's config file, then reload sway)";
    text += "\nand so for each key you give a saved text: " + program + " --hotkey KEY";
    if (desktop == Desktop::Gnome)
        text += "\n(in Settings, Keyboard, View and Customize Shortcuts, Custom Shortcuts)";
    return text;
}

void BindingHotkeys::tellOnce(SettingsBackend& settings, const std::string& program,
                              Desktop desktop) {
    if (settings.queryValue(kKey, kValue)) return;
    const std::string text = hint(program, desktop);
    std::fprintf(stderr, "snipvault: %s\n", text.c_str());
    (void)settings.setValue(kKey, kValue, kRegSz, "1"); // unwritten: told again, harmless
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Snipvault keys"),
                                QString::fromStdString(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setModal(false);
    box->show();
}

} // namespace snipvault::session
