#include "ui/About.h"

#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "ui/Decimal.h"
#include "ui/Version.h"

namespace snipvault {

namespace {} // namespace

About::About(Dialogs& dialogs, Launcher& launcher, std::u16string helpAddress,
             std::u16string updateAddress)
    : m_dialogs(dialogs), m_launcher(launcher), m_address(std::move(helpAddress)),
      m_updateAddress(std::move(updateAddress)) {
    // Reads m_address because helpAddress has already been moved from. A help page ending in
    // "/help" gives "/help#updates".
    if (m_updateAddress.empty()) m_updateAddress = m_address + u"#updates";
}

std::u16string About::title() {
    return u"About Snipvault v" + decimal(kVersionMajor) + u"." + decimal(kVersionMinor) + u"." +
           decimal(kVersionRevision);
}

void About::mnuAbout_Click() {
    m_dialogs.tell(u"Snipvault keeps ten saved texts and the last eight clipboard texts at hand.",
                   Severity::Information, title());
}

void About::openPage(const std::u16string& address) {
    if (!m_launcher.openAddress(address))
        m_dialogs.tell(u"The help page could not be opened:\n" + address, Severity::Warning,
                       u"Snipvault");
}

} // namespace snipvault
