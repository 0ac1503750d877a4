#pragma once

#include <functional>
#include <string>

namespace snipvault {

class LoginStart;
class MenuItem;

// "Start at login": its check mark is the desktop's login entry itself, never a setting of ours,
// so an entry removed by hand shows as cleared at the next start. The entry always starts the
// program in the folder of the store in use, so the login start opens that store by the same
// rule as any start: an entry written otherwise (by Setup, by hand, by a start with another
// store) is made so at start, and the entry follows the store whenever the store moves.
class LoginOption {
  public:
    // tell: how the user hears why the entry is not as asked (a balloon once the icon is
    // there); storeFolder: the folder of the store in use ("" for the current directory).
    LoginOption(LoginStart& login, MenuItem& item, std::function<void(const std::u16string&)> tell,
                std::function<std::string()> storeFolder);

    // Start-up: an entry of this program that starts it elsewhere is made to name the store's
    // folder; the check mark follows the entry.
    void refresh();
    void mnuLogin_Click();
    // The store was written in another folder and the old one's files are gone: the entry now
    // names the new one.
    void storeMoved(const std::string& from);

  private:
    void showMark();
    // Makes an existing entry name the store's folder; the user hears when it could not.
    void follow(bool namesFolderLeft);
    // Writes the entry for the store's folder and reads it back; why not, or "" when done.
    std::u16string writeEntry();

    LoginStart& m_login;
    MenuItem& m_item;
    std::function<void(const std::u16string&)> m_tell;
    std::function<std::string()> m_storeFolder;
};

} // namespace snipvault
