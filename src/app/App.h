#pragma once

#include "app/Program.h"

#include <memory>

namespace snipvault {

class Subsystems;

// The whole program on a set of ports. A main builds the ports, then:
//   App app(ports); if (!app.start()) return 0; return run the message loop;
// and calls quit() when the system asks the program to end (signals, the end of the session).
class App {
  public:
    // helpAddress: the page the Help menu opens (a file:// address of the page beside the
    // program, or a build setting).
    App(Ports ports, std::u16string helpAddress);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Loads sv (its window, hidden, then Form_Load), then shows it as the start window.
    // False when another instance runs: nothing was loaded or touched, exit 0 at once.
    bool start();
    // The quit command ("&Close"): saves, gives back every hotkey, removes the tray icon and
    // unloads both windows; the desktop's quit() follows.
    void quit();
    // True once quit() has run or the program otherwise ended.
    bool ended() const;

    Program& program() { return m_program; }
    SvForm& sv() { return m_program.sv(); }

    // sv's handlers of this subsystem, public for the tests.
    bool Form_Load();
    void Form_Resize();
    void Form_Unload(std::int16_t& Cancel);

  private:
    void hideSv();
    void unloadSv();

    Program m_program;
    std::unique_ptr<Subsystems> m_parts;
};

} // namespace snipvault
