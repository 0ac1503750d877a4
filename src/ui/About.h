#pragma once

#include <string>

namespace snipvault {

class Dialogs;
class Launcher;

// The About box and the two Help commands that open the product's page.
class About {
  public:
    // helpAddress: the page "How to use..." opens; updateAddress: where "Check for updates"
    // tells which version is installed and where new ones are published ("": the help page's
    // section on it).
    About(Dialogs& dialogs, Launcher& launcher, std::u16string helpAddress,
          std::u16string updateAddress);

    void mnuAbout_Click();
    void mnuHowTo_Click() { openPage(m_address); }
    void mnuCheck_Click() { openPage(m_updateAddress); }

    static std::u16string title();

  private:
    void openPage(const std::u16string& address);

    Dialogs& m_dialogs;
    Launcher& m_launcher;
    std::u16string m_address;
    std::u16string m_updateAddress;
};

} // namespace snipvault
