#include "ui/LoginOption.h"

#include "platform/LoginStart.h"
#include "ui/Controls.h"

namespace snipvault {

LoginOption::LoginOption(LoginStart& login, MenuItem& item,
                         std::function<void(const std::u16string&)> tell,
                         std::function<std::string()> storeFolder)
    : m_login(login), m_item(item), m_tell(std::move(tell)), m_storeFolder(std::move(storeFolder)) {
}

void LoginOption::refresh() {
    // Setup writes the entry without a folder; another start of this program may have used
    // another store. Either way the login start would not open the texts in use.
    if (m_login.enabled() && !m_login.startsIn(m_storeFolder())) follow(false);
    showMark();
}

void LoginOption::showMark() {
    m_item.setChecked(m_login.enabled());
}

void LoginOption::mnuLogin_Click() {
    if (!m_item.checked()) {
        if (const std::u16string why = writeEntry(); !why.empty()) m_tell(why);
    } else if (!m_login.remove()) {
        m_tell(u"The login entry of Snipvault could not be removed.");
    }
    showMark();
}

void LoginOption::storeMoved(const std::string& from) {
    if (m_login.enabled() && !m_login.startsIn(m_storeFolder())) follow(m_login.startsIn(from));
    showMark();
}

// An entry that cannot be made to name the store's folder is left as it was, unless it names
// the folder the store has left: that one would start the program on no texts at all.
void LoginOption::follow(bool namesFolderLeft) {
    std::u16string why = writeEntry();
    if (why.empty()) return;
    if (namesFolderLeft && m_login.enabled() && !m_login.remove())
        why += u" Its login entry could not be removed either, so at login Snipvault may start "
               u"without your texts; untick Start at login to try again.";
    else if (!m_login.enabled())
        why += namesFolderLeft ? u" Start at login is now off: it would not have found your texts."
                               : u" Start at login is now off.";
    else
        why += u" The login entry is left as it was, and may not open the texts in use.";
    m_tell(why);
}

std::u16string LoginOption::writeEntry() {
    const std::string folder = m_storeFolder();
    const std::u16string why = m_login.refusal(folder);
    if (!why.empty()) return u"Snipvault cannot be started at login from where it is. " + why;
    if (!m_login.write(folder)) return u"Snipvault could not be set to start at login.";
    if (!m_login.startsIn(folder)) {
        // What the desktop would read is not what was meant: no entry at all is better.
        const std::u16string why = u"Snipvault could not be set to start at login: the entry did "
                                   u"not read back as it was written.";
        if (m_login.remove()) return why;
        return why + u" It could not be removed either; untick Start at login to try again.";
    }
    return {};
}

} // namespace snipvault
