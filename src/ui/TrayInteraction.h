#pragma once

#include "ui/Form.h"

namespace snipvault {

class Forms;
class Screen;

// Tray notifications reach sv as mouse moves; left button brings the window back, right button
// opens the File menu.
class TrayInteraction {
  public:
    TrayInteraction(Forms& forms, Screen& screen);

    void Form_MouseMove(MouseButton button, int shift, double X, double Y);
    void Form_MouseDown(MouseButton button, int shift, double X, double Y);
    void restore();
    void trayPopup();
    void mnuOpen_Click();
    // Another start of the program asked for the window: restored, shown, raised, activated.
    void showWindow();
    void Topper_Click();
    void SaveEach_Click();

    // The tray's message number carried in X, back in pixels and rounded half to even.
    static long messageNumber(double X, ScaleMode mode, double twipsPerPixel);

  private:
    void hideTrayOnlyItems();
    Forms& m_forms;
    Screen& m_screen;
};

} // namespace snipvault
