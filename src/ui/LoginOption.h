#pragma once

#include <functional>
#include <string>

namespace snipvault {

class LoginStart;
class MenuItem;
class Tray;

// "Start at login": its check mark is the desktop's login entry itself, never a setting of ours,
// so an entry removed by hand shows as cleared at the next start. The entry starts the program
// in the folder of the store in use, so the login start opens that store by the same rule as any
// start, and it follows the store when the store moves.
class LoginOption {
  public:
    // storeFolder: the folder of the store in use ("" for the current directory).
    LoginOption(LoginStart& login, MenuItem& item, Tray& tray,
                std::function<std::string()> storeFolder);

    // Start-up: the check mark follows the entry.
    void refresh();
    void mnuLogin_Click();
    // The store was written in another folder and the old one's files are gone: an entry that
    // started the program in the old folder now names the new one.
    void storeMoved(const std::string& from);

  private:
    // Writes the entry for the store's folder and reads it back; the user hears why not.
    bool writeEntry(const char16_t* afterFailure);

    LoginStart& m_login;
    MenuItem& m_item;
    Tray& m_tray;
    std::function<std::string()> m_storeFolder;
};

} // namespace snipvault
