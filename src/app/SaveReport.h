#pragma once

#include "storage/Storage.h"

#include <optional>
#include <string>

namespace snipvault {

class Dialogs;
class Tray;
class TrayIcon;

// How the outcome of a save reaches the user; every save of the program is told through here.
// A failure is shown as a balloon from the icon, or in a box where the desktop has no tray.
class SaveReport {
  public:
    // Who asked for the save, which decides how a failure is told.
    enum class Asked {
        // Save, Enter, the editor's Save or Yes, the location switch: every failure is told.
        ByUser,
        // "Save each time" after a new text, and the second try of a failed save: told once
        // until a save works again, so a failing disk does not bring a balloon every second.
        Again,
        // The quit command from the window or the session's end: a box, since a balloon goes
        // with the icon, and the program ends once the box is answered.
        AtEnd,
        // A quit asked for from outside (a signal, --quit) or the display gone: nothing is
        // shown; the caller passes on failureText().
        AtEndQuietly,
    };

    SaveReport(Tray& tray, TrayIcon& icon, Dialogs& dialogs);

    // Tells what the user needs to hear of this save; returns whether all of it was written.
    bool tell(const SaveResult& result, Asked asked);
    // Tells what became of the store on disk (another writer's texts taken in, copies kept beside
    // it); that texts were taken in is told once a run, every copy kept each time.
    void tellStore(const StoreNews& news, Asked asked);
    // A file name as the program passed it (UTF-8), quoted for the user.
    static std::u16string named(const std::string& path);
    // What a failed save tells; "" for one that wrote everything.
    static std::u16string failureText(const SaveResult& result);

  private:
    void show(const std::u16string& text);

    Tray& m_tray;
    TrayIcon& m_icon;
    Dialogs& m_dialogs;
    // The failure last told, until a save writes everything again.
    std::optional<std::u16string> m_failing;
    bool m_toldTookIn = false;
};

} // namespace snipvault
