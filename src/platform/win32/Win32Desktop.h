#pragma once

#include "platform/Desktop.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Ui.h"

#include <memory>
#include <vector>

namespace snipvault::win32 {

class Win32FormView;

// Windows, screen, message box, process launch and the single-instance mutex.
class Win32Desktop : public Desktop {
  public:
    explicit Win32Desktop(HINSTANCE instance);
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    bool PrevInstance() override { return m_prevInstance; }
    double screenWidth() override;
    double screenHeight() override;
    double twipsPerPixelX() override { return m_ui.twipsPerPixel; }
    std::uintptr_t iconHandle(Picture picture) override;
    void attach(Form& form) override;
    void detach(Form& form) override;
    void quit() override;
    int MsgBox(const std::u16string& text, int style, const std::u16string& title) override;
    bool Shell(const std::u16string& commandLine, int windowStyle) override;

    // The main window (the form "sv"); nullptr before it is attached or after it is gone.
    HWND mainWindow() const;
    // Called when the system ends the session; the main runs the quit command there.
    void onSessionEnd(std::function<void()> handler) { m_ui.sessionEnd = std::move(handler); }
    // Keyboard handling for the message loop; true when the message was used.
    bool preTranslate(MSG& msg);
    // Frees the views of detached forms once no message of theirs is being handled.
    void collect();

  private:
    Win32FormView* viewOf(HWND window) const;

    HANDLE m_instanceMutex = nullptr;
    bool m_prevInstance = false;
    Win32Pictures m_pictures;
    Win32Ui m_ui;
    std::vector<std::unique_ptr<Win32FormView>> m_views;
    std::vector<std::unique_ptr<Win32FormView>> m_retired;
};

} // namespace snipvault::win32
