#pragma once

namespace snipvault {

class Form;

// Where forms get their windows, and the message loop they run in.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    // A form was loaded: build its window, hidden, and set the form's view.
    virtual void attach(Form& form) = 0;
    // A form was unloaded: destroy its window and clear the form's view.
    virtual void detach(Form& form) = 0;
    // No form is loaded any more: leave the message loop; the process then exits 0.
    virtual void quit() = 0;
};

} // namespace snipvault
