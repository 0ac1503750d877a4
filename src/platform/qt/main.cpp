// The Linux program: builds the ports over Qt Widgets and xcb and runs the program on them.

#include "app/App.h"
#include "platform/posix/IconvCodePage.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/RegFileSettings.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/CaretBlink.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtTray.h"
#include "platform/qt/SignalPipe.h"
#include "platform/qt/XcbClipboard.h"
#include "platform/qt/XcbHotkeys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QUrl>

#include <clocale>
#include <csignal>
#include <cstdlib>

using namespace snipvault;

namespace {

// The help page: a build setting, else the page installed beside the program.
std::u16string helpAddress() {
    const QString configured = QStringLiteral(SNIPVAULT_HELP_ADDRESS);
    if (!configured.isEmpty()) return configured.toStdU16String();
    const QDir dir(QCoreApplication::applicationDirPath());
    QString page = dir.filePath(QStringLiteral("help/index.html"));
    const QString shared = dir.filePath(QStringLiteral("../share/snipvault/help/index.html"));
    if (!QFileInfo::exists(page) && QFileInfo::exists(shared)) page = QDir::cleanPath(shared);
    return QUrl::fromLocalFile(page).toString().toStdU16String();
}

App* g_running = nullptr;

// Qt ends the process with exit() when the connection to the display breaks, so the quit
// command never runs: its save runs here instead.
void saveAtExit() {
    if (g_running) g_running->saveBeforeExit();
}

// Arms saveAtExit for this App for as long as it lives.
struct SaveAtExit {
    explicit SaveAtExit(App& app) {
        g_running = &app;
        static const bool registered = std::atexit(saveAtExit) == 0;
        (void)registered;
    }
    ~SaveAtExit() { g_running = nullptr; }
    SaveAtExit(const SaveAtExit&) = delete;
    SaveAtExit& operator=(const SaveAtExit&) = delete;
};

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Global hotkeys, the clipboard and the tray are X11 services.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("snipvault"));

    qt::CaretBlink caretBlink;
    qt::Artwork art;
    QApplication::setWindowIcon(art.icon(Picture::AppIcon));
    qt::XcbClipboard clipboard;
    qt::EditClipboard edit{[&clipboard] { return clipboard.GetText(); },
                           [&clipboard](const std::u16string& t) {
                               clipboard.Clear();
                               clipboard.SetText(t);
                           }};
    qt::QtDesktop desktop(art, edit);
    qt::XcbHotkeys hotkeys([&desktop] { return desktop.mainWindow(); });
    qt::QtTray tray(art, desktop);
    posix::PosixFiles files;
    posix::IconvCodePage codePage;
    posix::RegFileSettings settings;

    App app(Ports{clipboard, settings, codePage, files, hotkeys, hotkeys, tray, desktop, desktop,
                  desktop, desktop, desktop},
            helpAddress());
    SaveAtExit exitSave(app);
    qt::SignalPipe signalPipe({SIGTERM, SIGINT, SIGHUP, SIGCHLD}, [&app](int s) {
        if (s == SIGCHLD)
            qt::ProcessLauncher::reap();
        else
            app.quit();
    });
    // A quit asked for by a signal must not wait for a clipboard owner to answer.
    clipboard.setInterrupt(signalPipe.fd());
#ifndef QT_NO_SESSIONMANAGER
    // The end of the desktop session quits as the Close command does: nothing is lost.
    QObject::connect(&qapp, &QGuiApplication::commitDataRequest,
                     [&app](QSessionManager&) { app.quit(); });
#endif
    if (!app.start() || app.ended()) return 0;
    qapp.exec();
    return 0;
}
