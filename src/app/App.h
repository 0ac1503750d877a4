#pragma once

#include "app/Ports.h"
#include "ui/Forms.h"

#include <memory>
#include <string>

namespace snipvault {

class History;
class HistoryKeeping;
class HistoryWindow;
class Parts;

// The whole program on a set of ports. A main builds the ports, then:
//   App app(ports); if (!app.start()) return 0; return run the message loop;
// and calls quit() when the system asks the program to end (signals, the end of the session).
class App {
  public:
    // helpAddress: the page the Help menu opens (a file:// address of the page beside the
    // program, or a build setting).
    // updateAddress: the page "Check for updates" opens ("": the help page's section on it).
    App(Ports ports, std::u16string helpAddress, std::u16string updateAddress = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The command line named the folder to start in (--folder), so a store missing there is
    // told of. Before start().
    void startFolderNamed() { m_startFolderNamed = true; }
    // Loads sv (its window, hidden, then Form_Load), then shows it as the start window.
    // False when another instance runs: nothing was loaded or touched, exit 0 at once.
    bool start();
    // How a failed save at the end is told: in a box the user answers before the program ends
    // (Told: the quit from the window, the session's end), or not at all, the caller passing on
    // endFailure() (Quiet: a signal, a request from another start).
    enum class Ending { Told, Quiet };
    // The quit command ("&Close"): saves, gives back every hotkey, removes the tray icon and
    // unloads both windows; the window system's quit() follows. False when the save failed.
    bool quit(Ending how = Ending::Told);
    // True once quit() has run or the program otherwise ended.
    bool ended() const;
    // The process ends without the quit command (the toolkit ends it when the display goes
    // away): saves what the quit would have saved, and nothing else, since the windows, the
    // hotkeys and the tray went with the display. Does nothing after the quit. False when the
    // save failed; nothing could show it, so the caller says endFailure() where it can.
    bool saveBeforeExit();
    // Tells the user what went amiss, as start-up does: in a balloon from the tray icon, else in
    // a box. For a front end's own trouble once start() has returned.
    void tell(const std::u16string& text);
    // What the failed save at the end was, for the user; "" when it wrote everything.
    const std::u16string& endFailure() const { return m_endFailure; }
    // Opens the History window (the File and tray menus, its hotkey, --history).
    void openHistory();
    HistoryWindow& historyWindow();
    // One request from another start of the program: "show", "history", "quit" or "hotkey KEY". The
    // answer is "ok", or "error " and a line for the caller to print. "quit" answers once the quit
    // command has run; the caller then waits for this process to end.
    std::string request(const std::string& line);

    Forms& forms() { return m_forms; }
    // Every text the clipboard held, and where it is kept ("Keep a history").
    History& history();
    HistoryKeeping& historyKeeping();
    SvForm& sv() { return m_forms.sv(); }

    // sv's handlers of this subsystem, public for the tests.
    bool Form_Load();
    void Form_Resize();
    void Form_Unload(bool& cancel);
    void mnuSameDir_Click();
    void mnuKeepHistory_Click();

  private:
    void wire();
    bool canHide();
    // What start-up found amiss with the stored data, in one message.
    void tellAboutStore();
    void hideSv();
    void trayHostChanged(bool there);
    void unloadSv();

    Ports m_ports;
    Forms m_forms;
    std::unique_ptr<Parts> m_parts;
    // Once the quit command has run; never reset.
    bool m_closing = false;
    bool m_toldNoTray = false;
    bool m_quietEnd = false;
    std::u16string m_endFailure;
    bool m_endTextsSaved = true;
    bool m_toldTrayGone = false;
    bool m_startFolderNamed = false;
    // What start-up found amiss with the history file, told with the store's news.
    std::u16string m_historyNews;
};

} // namespace snipvault
