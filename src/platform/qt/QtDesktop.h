#pragma once

#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/WindowSystem.h"
#include "platform/qt/FormWindow.h"

#include <QMessageBox>
#include <QPointer>

#include <map>
#include <vector>

namespace snipvault::qt {

class Artwork;

// The windows, the screen and the message boxes, over Qt Widgets.
class QtDesktop : public WindowSystem, public Screen, public Dialogs {
  public:
    QtDesktop(Artwork& art, EditClipboard clipboard, WindowManagerCalls wm);
    ~QtDesktop() override;

    double screenWidth() override;
    double screenHeight() override;
    double twipsPerPixelX() override { return m_env.twips.perPixel; }

    void attach(Form& form) override;
    void detach(Form& form) override;
    void quit() override;

    void tell(const std::u16string& text, Severity severity, const std::u16string& title) override;
    Choice ask(const std::u16string& question, Choices choices,
               const std::u16string& title) override;

    // The handle of the first attached form's window (the main window); 0 before.
    std::uintptr_t mainWindow() const;

  private:
    int showBox(QMessageBox::Icon icon, const std::u16string& text, const std::u16string& title,
                QMessageBox::StandardButtons buttons);
    QWidget* boxOwner() const;
    void deleteUnloaded();

    FormEnv m_env;
    std::map<Form*, FormWindow*> m_windows;
    Form* m_first = nullptr;
    // Message boxes waiting for an answer, each in its own event loop.
    int m_openBoxes = 0;
    // Windows unloaded while a box was open, deleted once every box has returned.
    std::vector<QPointer<FormWindow>> m_unloaded;
};

} // namespace snipvault::qt
