#pragma once

#include "platform/Dialogs.h"
#include "platform/Instance.h"
#include "platform/Launcher.h"
#include "platform/Screen.h"
#include "platform/WindowSystem.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/InstanceLock.h"
#include "platform/qt/ProcessLauncher.h"

#include <QPointer>

#include <map>
#include <vector>

namespace snipvault::qt {

class Artwork;

// The windows and the rest of the desktop, over Qt Widgets.
class QtDesktop : public WindowSystem,
                  public Screen,
                  public Dialogs,
                  public Launcher,
                  public Instance {
  public:
    QtDesktop(Artwork& art, EditClipboard clipboard);
    ~QtDesktop() override;

    bool PrevInstance() override { return m_lock.heldElsewhere(); }
    double screenWidth() override;
    double screenHeight() override;
    double twipsPerPixelX() override { return m_env.twips.perPixel; }

    void attach(Form& form) override;
    void detach(Form& form) override;
    void quit() override;

    int MsgBox(const std::u16string& text, int style, const std::u16string& title) override;
    bool Shell(const std::u16string& commandLine, int windowStyle) override;

    // The handle of the first attached form's window (the main window); 0 before.
    std::uintptr_t mainWindow() const;

    ProcessLauncher& launcher() { return m_launcher; }

  private:
    QWidget* boxOwner() const;
    void deleteUnloaded();

    FormEnv m_env;
    InstanceLock m_lock;
    ProcessLauncher m_launcher;
    std::map<Form*, FormWindow*> m_windows;
    Form* m_first = nullptr;
    // Message boxes waiting for an answer, each in its own event loop.
    int m_openBoxes = 0;
    // Windows unloaded while a box was open, deleted once every box has returned.
    std::vector<QPointer<FormWindow>> m_unloaded;
};

} // namespace snipvault::qt
