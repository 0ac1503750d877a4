#pragma once

#include "platform/Dialogs.h"
#include "platform/Instance.h"
#include "platform/Launcher.h"
#include "platform/Screen.h"
#include "platform/WindowSystem.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Ui.h"

#include <memory>
#include <vector>

namespace snipvault::win32 {

class Win32FormView;

// Windows, screen, message box, process launch and the single-instance mutex.
class Win32Desktop : public WindowSystem,
                     public Screen,
                     public Dialogs,
                     public Launcher,
                     public Instance {
  public:
    explicit Win32Desktop(HINSTANCE instance);
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    bool anotherRunning() override { return m_prevInstance; }
    // A second start shows the running program's window.
    std::u16string wayBack() const override {
        return u"Bring the window back by starting Snipvault again (from the Start menu); end "
               u"the program from its File menu, Exit.";
    }
    double screenWidth() override;
    double screenHeight() override;
    double twipsPerPixelX() override { return m_ui.twipsPerPixel(); }
    void attach(Form& form) override;
    void detach(Form& form) override;
    // Ends any menu's own loop first: the menu bar stays in one after Esc (until a second Esc
    // or a click elsewhere), and a menu loop takes the quit message for itself.
    void quit() override;
    // Whether quit was called; the message loop ends on it, whichever loop saw the quit message.
    bool quitting() const { return m_quitting; }
    void tell(const std::u16string& text, Severity severity, const std::u16string& title) override;
    Choice ask(const std::u16string& question, Choices choices,
               const std::u16string& title) override;
    bool openAddress(const std::u16string& address) override;

    const Win32Pictures& pictures() const { return m_pictures; }
    // The main window (the form "sv"); nullptr before it is attached or after it is gone.
    HWND mainWindow() const;
    // Called when the system ends the session; the main runs the quit command there.
    void onSessionEnd(std::function<void()> handler) { m_ui.sessionEnd = std::move(handler); }
    // Called with each request of another start of the program; returns the answer.
    void onRequest(std::function<std::string(const std::string&)> handler) {
        m_ui.request = std::move(handler);
    }
    // Called with the tray icon's messages that a form window received.
    void onTrayMessage(std::function<void(HWND, UINT, WPARAM, LPARAM)> handler) {
        m_ui.trayMessage = std::move(handler);
    }
    // Keyboard handling for the message loop; true when the message was used.
    bool preTranslate(MSG& msg);
    // Frees the views of detached forms once no message of theirs is being handled.
    void collect();

  private:
    int messageBox(const std::u16string& text, const std::u16string& title, unsigned style);
    Win32FormView* viewOf(HWND window) const;

    HANDLE m_instanceMutex = nullptr;
    bool m_prevInstance = false;
    bool m_quitting = false;
    Win32Pictures m_pictures;
    Win32Ui m_ui;
    std::vector<std::unique_ptr<Win32FormView>> m_views;
    std::vector<std::unique_ptr<Win32FormView>> m_retired;
};

} // namespace snipvault::win32
