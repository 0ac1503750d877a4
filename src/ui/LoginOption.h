#pragma once

namespace snipvault {

class LoginStart;
class MenuItem;
class Tray;

// "Start at login": its check mark is the desktop's login entry itself, never a setting of ours,
// so an entry removed by hand shows as cleared at the next start.
class LoginOption {
  public:
    LoginOption(LoginStart& login, MenuItem& item, Tray& tray);

    // Start-up: the check mark follows the entry.
    void refresh();
    void mnuLogin_Click();

  private:
    LoginStart& m_login;
    MenuItem& m_item;
    Tray& m_tray;
};

} // namespace snipvault
