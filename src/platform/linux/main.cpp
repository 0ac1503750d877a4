// The Linux program: builds the ports over Qt Widgets, X11, Wayland, D-Bus and POSIX and runs
// the program on them.

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/RequestGate.h"
#include "entries/ClipboardCopy.h"
#include "entries/EntryStore.h"
#include "platform/Utf8.h"
#include "platform/linux/BusTray.h"
#include "platform/linux/InotifyWatch.h"
#include "platform/linux/InstanceChannel.h"
#include "platform/linux/SessionPorts.h"
#include "platform/linux/SessionTrayHost.h"
#include "platform/linux/SignalPipe.h"
#include "platform/posix/AutostartEntry.h"
#include "platform/posix/IconvCodePage.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/ProcessLauncher.h"
#include "platform/posix/RegFileSettings.h"
#include "platform/posix/SystemClock.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/CaretBlink.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtTray.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "platform/x11/WmState.h"
#include "storage/StorageLocation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QUrl>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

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

// A failed save at an end no window can show: stderr is what the session (its journal, the
// terminal that sent the signal) keeps.
void printEndFailure(const App& app) {
    std::fprintf(stderr, "snipvault: %s\n", utf16ToUtf8(app.endFailure()).c_str());
}

// Qt ends the process with exit() when the connection to the display breaks, so the quit
// command never runs: its save runs here instead.
void saveAtExit() {
    if (g_running && !g_running->saveBeforeExit()) printEndFailure(*g_running);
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

// "Check for updates": a build setting, else the help page's section on versions.
std::u16string updateAddress() {
    return QStringLiteral(SNIPVAULT_UPDATE_ADDRESS).toStdU16String();
}

// Qt would abort without a display; the user gets one line instead.
bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "xcb") != 0) return true;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}

// One line of the command line's answer, as a terminal or a pipe takes it.
void printLine(bool error, const std::string& line) {
    std::fprintf(error ? stderr : stdout, "%s\n", line.c_str());
}

// fontconfig's configuration and caches take about 10 ms to load, and the main window's first
// font use needs them. Loaded on a thread of their own, they come in beside Qt's start-up. FcInit
// keeps one configuration for the process, so Qt's own FcInit then finds this one.
class FontConfigPreload {
  public:
    FontConfigPreload() {
        try {
            m_thread = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
            // No thread: Qt loads the configuration itself, as it would without this.
        }
    }
    ~FontConfigPreload() { wait(); }
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Until the configuration is loaded: two loads at once would both do the whole work.
    void wait() {
        if (m_thread.joinable()) m_thread.join();
    }

  private:
    std::thread m_thread;
};

// Other starts cannot reach this one: --show, --quit and --hotkey will say so, and here is why.
void tellUnreachable(App& app, const std::string& why) {
    std::fprintf(stderr, "snipvault: no socket for other starts: %s\n", why.c_str());
    app.tell(u"Snipvault could not make its socket (" + utf8ToUtf16(why) +
             u"), so \"snipvault --show\", \"--quit\" and \"--hotkey\" cannot reach it while it "
             u"runs. Use its window or tray icon instead.");
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const Invocation invocation = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (std::optional<int> done =
            answerCommandLine(invocation, {printLine, session::InstanceChannel::request}))
        return *done;
    if (!invocation.folder.empty() && ::chdir(invocation.folder.c_str()) != 0) {
        std::fprintf(stderr, "snipvault: cannot start in the folder %s: %s\n",
                     invocation.folder.c_str(), std::strerror(errno));
        return 2;
    }
    for (int waited = 0;
         !invocation.folder.empty() && waited < kStoreWaitMs && ::access(kStoreName, F_OK) != 0;
         waited += kStoreLookMs)
        ::usleep(kStoreLookMs * 1000);
    // The windows stay on X11 (XWayland on a Wayland session): only there can a window keep on
    // top and be placed where the program puts it. The clipboard and the keys pick their own
    // path (SessionPorts).
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!displayAvailable()) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "snipvault: cannot open display %s\n",
                     name && *name ? name : "(DISPLAY is not set)");
        return 1;
    }
    // Started once the environment is set: the loader reads it.
    FontConfigPreload fontConfig;
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("snipvault"));

    qt::CaretBlink caretBlink;
    qt::Artwork art;
    QApplication::setWindowIcon(art.icon(Picture::AppIcon));
    session::SessionPorts sessionPorts;
    Clipboard& clipboard = sessionPorts.clipboard();
    // A box's Copy and Cut put the text on the clipboard as the copy buttons do, and say so
    // when another program holds it.
    Tray* editTray = nullptr;
    qt::EditClipboard edit{[&clipboard] { return clipboard.text(); },
                           [&clipboard, &editTray](const std::u16string& t) {
                               if (copyWithRetry(clipboard, t)) return true;
                               if (editTray) editTray->showMessage(u"Snipvault", kClipboardHeld);
                               return false;
                           }};
    qt::QtDesktop desktop(art, edit, {x11::setKeepAbove, x11::requestActivation});
    sessionPorts.makeHotkeys();
    Hotkeys& hotkeys = sessionPorts.hotkeys();
    // A StatusNotifierItem host gets the program's own item; the XEmbed tray gets Qt's icon.
    std::unique_ptr<Tray> trayPort;
    if (session::SessionTrayHost::statusNotifier())
        trayPort = std::make_unique<session::BusTray>(art, desktop);
    else
        trayPort = std::make_unique<qt::QtTray>(art, desktop,
                                                std::make_unique<session::SessionTrayHost>());
    Tray& tray = *trayPort;
    editTray = &tray;
    posix::PosixFiles files;
    session::InotifyWatch fileWatch;
    posix::IconvCodePage codePage;
    posix::RegFileSettings settings;
    posix::AutostartEntry login;
    posix::ProcessLauncher launcher;
    posix::InstanceLock instanceLock;
    posix::SystemClock clock;
    sqlite::SqliteHistoryStore historyStore(files.defaultStoreFolder() + files.separator() +
                                            "history.sqlite3");

    App app(Ports{clipboard, settings, codePage, files, fileWatch, hotkeys, tray, desktop, desktop,
                  desktop, launcher, instanceLock, login, sessionPorts.keystrokes(), clock,
                  &historyStore},
            helpAddress(), updateAddress());
    if (!invocation.folder.empty()) app.startFolderNamed();
    SaveAtExit exitSave(app);
    // A child's end must not cut short a wait on a clipboard owner: only a quit does.
    session::SignalPipe signalPipe({SIGTERM, SIGINT, SIGHUP}, {SIGCHLD}, [&app](int s) {
        if (s == SIGCHLD) posix::ProcessLauncher::reap();
        // A box would hold the end the signal asked for, until the sender kills the program.
        else if (!app.quit(App::Ending::Quiet))
            printEndFailure(app);
    });
    // A quit asked for by a signal must not wait for a clipboard owner to answer.
    sessionPorts.interruptWaitsWith(signalPipe.fd());
#ifndef QT_NO_SESSIONMANAGER
    // The end of the desktop session quits as the Close command does: nothing is lost.
    QObject::connect(&qapp, &QGuiApplication::commitDataRequest,
                     [&app](QSessionManager&) { app.quit(); });
#endif
    fontConfig.wait();
    // Only the instance that holds the lock answers other starts, and from before its start-up,
    // whose boxes wait for the user; until start-up is done the gate answers for it.
    RequestGate requests;
    session::InstanceChannel channel;
    const bool served =
        !instanceLock.heldElsewhere() &&
        channel.serve([&requests](const std::string& line) { return requests.take(line); });
    if (!app.start() || app.ended()) return 0;
    requests.open([&app](const std::string& line) { return app.request(line); },
                  [&app] { app.quit(); });
    if (app.ended()) return 0;
    if (!served) tellUnreachable(app, channel.failure());
    sessionPorts.started(settings);
    // Started by a key's own binding (--or-start), or for the History window: done now.
    if (invocation.action == Invocation::Action::Hotkey ||
        invocation.action == Invocation::Action::History)
        if (const std::string answer = app.request(requestFor(invocation)); answer != "ok")
            printLine(true, "snipvault: " + answer.substr(answer.rfind("error ", 0) == 0 ? 6 : 0));
    qapp.exec();
    return 0;
}
