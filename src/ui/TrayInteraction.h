#pragma once

#include "platform/Tray.h"
#include "ui/Form.h"

namespace snipvault {

class Forms;
class Screen;

// Tray notifications: the left button brings the window back, the right button opens the File
// menu.
class TrayInteraction {
  public:
    TrayInteraction(Forms& forms, Screen& screen);

    // A left press and a left release each restore, a right release pops up the File menu, a
    // double-click does nothing of its own.
    void trayClick(TrayClick click);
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
