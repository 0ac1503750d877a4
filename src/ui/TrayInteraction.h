#pragma once

#include "ui/Form.h"

namespace snipvault {

class Program;

// Tray notifications reach sv as mouse moves; left button brings the window back, right button
// opens the File menu.
class TrayInteraction {
  public:
    explicit TrayInteraction(Program& program);

    void Form_MouseMove(MouseButton button, int shift, double X, double Y);
    void Form_MouseDown(MouseButton button, int shift, double X, double Y);
    void restore();
    void trayPopup();
    void mnuOpen_Click();
    void Topper_Click();
    void SaveEach_Click();

    // The tray's message number carried in X, back in pixels and rounded half to even.
    static long messageNumber(double X, ScaleMode mode, double twipsPerPixel);

  private:
    void hideTrayOnlyItems();
    Program& m_program;
};

} // namespace snipvault
