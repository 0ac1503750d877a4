#include "ui/LoginOption.h"

#include "platform/LoginStart.h"
#include "platform/Tray.h"
#include "ui/Controls.h"

namespace snipvault {

LoginOption::LoginOption(LoginStart& login, MenuItem& item, Tray& tray)
    : m_login(login), m_item(item), m_tray(tray) {}

void LoginOption::refresh() {
    m_item.setChecked(m_login.enabled());
}

void LoginOption::mnuLogin_Click() {
    const bool wanted = m_item.checked() == 0;
    if (!m_login.setEnabled(wanted))
        m_tray.showMessage(u"Snipvault",
                           wanted ? u"Snipvault could not be set to start at login."
                                  : u"The login entry of Snipvault could not be removed.");
    refresh();
}

} // namespace snipvault
