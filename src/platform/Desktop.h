#pragma once

#include <cstdint>
#include <string>

#include "ui/Control.h"

namespace snipvault {

class Form;

inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbIconInformation = 64;
inline constexpr int kMbIconExclamation = 48;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdCancel = 2;

// The rest of the window system and process environment.
class Desktop {
  public:
    virtual ~Desktop() = default;

    // Another instance of this program is already running for this user and display.
    virtual bool PrevInstance() = 0;

    // The whole screen, in twips.
    virtual double screenWidth() = 0;
    virtual double screenHeight() = 0;
    virtual double twipsPerPixelX() = 0;

    // The handle of a picture as the tray and the windows take it (an HICON on Windows).
    virtual std::uintptr_t iconHandle(Picture picture) = 0;

    // A form was loaded: build its window, hidden, and set the form's view.
    virtual void attach(Form& form) = 0;
    // A form was unloaded: destroy its window and clear the form's view.
    virtual void detach(Form& form) = 0;
    // No form is loaded any more: leave the message loop; the process then exits 0.
    virtual void quit() = 0;

    // A modal message box; returns the button chosen (kIdYes, kIdNo, kIdCancel, 1 for OK).
    virtual int MsgBox(const std::u16string& text, int style, const std::u16string& title) = 0;
    // Starts the command line as a new process without waiting. On Linux the command line
    // "explorer.exe <address>" opens the address with the desktop's handler, without a shell.
    // False when it could not be started.
    virtual bool Shell(const std::u16string& commandLine, int windowStyle) = 0;
};

} // namespace snipvault
