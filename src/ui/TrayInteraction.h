#pragma once

#include "ui/Form.h"

namespace snipvault {

class Forms;
class Screen;

// Tray notifications: the left button brings the window back, the right button opens the File
// menu.
class TrayInteraction {
  public:
    TrayInteraction(Forms& forms, Screen& screen);

    // A mouse message over the tray icon: 513 and 514 restore, 517 pops up the File menu, every
    // other code does nothing.
    void trayMessage(long code);
    void Form_MouseDown(MouseButton button, int shift, double X, double Y);
    void restore();
    void trayPopup();
    void mnuOpen_Click();
    // Another start of the program asked for the window: restored, shown, raised, activated.
    void showWindow();
    void Topper_Click();
    void SaveEach_Click();

  private:
    void hideTrayOnlyItems();
    Forms& m_forms;
    Screen& m_screen;
};

} // namespace snipvault
