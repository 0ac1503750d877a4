#include "ui/LoginOption.h"

#include "platform/LoginStart.h"
#include "platform/Tray.h"
#include "ui/Controls.h"

namespace snipvault {

LoginOption::LoginOption(LoginStart& login, MenuItem& item, Tray& tray,
                         std::function<std::string()> storeFolder)
    : m_login(login), m_item(item), m_tray(tray), m_storeFolder(std::move(storeFolder)) {}

void LoginOption::refresh() {
    m_item.setChecked(m_login.enabled());
}

void LoginOption::mnuLogin_Click() {
    if (!m_item.checked())
        writeEntry(u"");
    else if (!m_login.remove())
        m_tray.showMessage(u"Snipvault", u"The login entry of Snipvault could not be removed.");
    refresh();
}

void LoginOption::storeMoved(const std::string& from) {
    if (!m_login.startsIn(from)) return;
    // Left as it was, the entry would start the program where its store no longer is.
    if (!writeEntry(u" Start at login is now off: it would not have found your texts."))
        m_login.remove();
    refresh();
}

bool LoginOption::writeEntry(const char16_t* afterFailure) {
    const std::string folder = m_storeFolder();
    std::u16string message;
    const std::u16string why = m_login.refusal(folder);
    if (!why.empty())
        message = u"Snipvault cannot be started at login from where it is. " + why;
    else if (!m_login.write(folder))
        message = u"Snipvault could not be set to start at login.";
    else if (!m_login.startsIn(folder)) {
        // What the desktop would read is not what was meant: no entry at all is better.
        m_login.remove();
        message = u"Snipvault could not be set to start at login: the entry did not read back "
                  u"as it was written.";
    } else {
        return true;
    }
    m_tray.showMessage(u"Snipvault", message + afterFailure);
    return false;
}

} // namespace snipvault
