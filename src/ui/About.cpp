#include "ui/About.h"

#include "app/Program.h"
#include "app/Version.h"
#include "ui/Decimal.h"

namespace snipvault {

namespace {

constexpr int kShowMinimized = 2;

} // namespace

About::About(Program& program, std::u16string helpAddress)
    : m_program(program), m_address(std::move(helpAddress)) {}

std::u16string About::title() {
    return u"About Snipvault v" + decimal(kVersionMajor) + u"." + decimal(kVersionMinor) + u"." +
           decimal(kVersionRevision);
}

void About::mnuAbout_Click() {
    m_program.ports.desktop.MsgBox(
        u"Snipvault keeps ten saved texts and the last eight clipboard texts at hand.",
        kMbIconInformation, title());
}

void About::openPage() {
    if (!m_program.ports.desktop.Shell(commandLine(), kShowMinimized))
        m_program.ports.desktop.MsgBox(u"The help page could not be opened:\n" + m_address,
                                       kMbIconExclamation, u"Snipvault");
}

} // namespace snipvault
