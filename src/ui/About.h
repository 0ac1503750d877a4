#pragma once

#include <string>

namespace snipvault {

class Dialogs;
class Launcher;

// The About box and the two Help commands that open the product's page.
class About {
  public:
    // helpAddress: the page both Help commands open.
    About(Dialogs& dialogs, Launcher& launcher, std::u16string helpAddress);

    void mnuAbout_Click();
    void mnuHowTo_Click() { openPage(); }
    void mnuCheck_Click() { openPage(); }

    static std::u16string title();
    std::u16string commandLine() const { return u"explorer.exe " + m_address; }

  private:
    void openPage();

    Dialogs& m_dialogs;
    Launcher& m_launcher;
    std::u16string m_address;
};

} // namespace snipvault
