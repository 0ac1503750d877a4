#pragma once

#include "platform/Types.h"

#include <string>

namespace snipvault {

class Control;
class MenuItem;

// What a front end does for one form's window.
//
// The model calls it; it never raises an event from inside these calls, and what the window does
// while carrying out a call (its echoes) is no event either. Events of the user and the window
// system are raised at once, from the message loop, when they arrive: a handler may then unload
// the form, so the view touches nothing of the form after raising one.
class FormView {
  public:
    virtual ~FormView() = default;
    // Re-read property p of c (c may be the form itself).
    virtual void propertyChanged(Control& c, Prop p) = 0;
    // Pop up a menu as a context menu at the mouse position; returns once it is closed (the
    // chosen item's Click has run by then or runs later from the message loop).
    virtual void popupMenu(MenuItem& menu) = 0;
    // Bring the window's thread to the foreground.
    virtual void setForeground() = 0;
    // Give the window the keyboard focus.
    virtual void setFocus() = 0;
    // Give c the keyboard focus, activating the window when it is shown and not minimized;
    // otherwise c has it when the window is next activated.
    virtual void focusControl(Control& c) = 0;
    // Tells the user why c did not take what they did, beside c, as the system tells of a
    // character a box refuses: a balloon at c that a screen reader speaks; it goes by itself.
    virtual void showHint(Control& c, const std::u16string& title, const std::u16string& text) = 0;
    // Tells a screen reader, briefly, of something done that the screen does not show (a copy).
    // Where the system has no way to, nothing is told.
    virtual void announce(const std::u16string& text) = 0;
};

} // namespace snipvault
