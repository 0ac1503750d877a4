// The Windows program: builds the Win32 ports, starts the program and runs the message loop.
#include "app/App.h"
#include "app/CommandLine.h"
#include "app/RequestGate.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileWatch.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Hotkeys.h"
#include "platform/win32/Win32InstanceChannel.h"
#include "platform/win32/Win32Keystrokes.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32RunEntry.h"
#include "platform/win32/Win32Tray.h"
#include "storage/StorageLocation.h"
#ifdef SNIPVAULT_HISTORY_FILE
#include "platform/sqlite/SqliteHistoryStore.h"
#endif

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <wininet.h>

#include <optional>
#include <string>
#include <vector>

using namespace snipvault;
using namespace snipvault::win32;

namespace {

// Keeps the trailing backslash, so a name can be appended directly: "C:\Apps\sv.exe" gives
// "C:\Apps\". When the system gives no path the result is empty, because find_last_of then returns
// npos, and npos + 1 is 0.
std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.erase(path.find_last_of(L'\\') + 1);
    return path;
}

// The help page that ships beside the program, as a file: address the shell can open; the
// shell's own conversion encodes blanks and other signs of the path.
std::u16string helpAddress() {
    std::wstring page = programFolder() + L"help\\index.html";
    // The size goes in as the buffer's capacity in characters and comes back as the address's
    // length without its NUL, which the resize below relies on. If the conversion fails, the plain
    // path serves as the address.
    std::wstring address(INTERNET_MAX_URL_LENGTH, L'\0');
    DWORD size = static_cast<DWORD>(address.size());
    if (FAILED(UrlCreateFromPathW(page.c_str(), address.data(), &size, 0))) return utf16(page);
    address.resize(size);
    return utf16(address);
}

// The thread sleeps until a message comes or the store's folder changes: nothing else wakes it.
// The queue is emptied before each wait: a wait need not return for messages queued before it
// began, such as the start's own (under Wine not even with MWMO_INPUTAVAILABLE, and the window
// then missed keys).
// The loop ends once the program has quit, also when a menu's or a box's own loop took the quit
// message: it looks again after each message it handed on.
void runMessageLoop(Win32Desktop& desktop, Win32FileWatch& fileWatch) {
    while (!desktop.quitting()) {
        MSG msg{};
        while (!desktop.quitting() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            if (!desktop.preTranslate(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            desktop.collect();
        }
        if (desktop.quitting()) return;
        HANDLE watched = fileWatch.event();
        const DWORD handles = watched ? 1 : 0;
        const DWORD woken = MsgWaitForMultipleObjectsEx(handles, &watched, INFINITE, QS_ALLINPUT,
                                                        MWMO_INPUTAVAILABLE);
        if (handles && woken == WAIT_OBJECT_0) {
            fileWatch.signalled();
            desktop.collect();
        }
    }
}

std::vector<std::string> arguments() {
    std::vector<std::string> args;
    int count = 0;
    // The wide command line is split instead of using WinMain's narrow one, which cannot hold
    // characters outside the ANSI code page. Index 0 is the program itself and is skipped.
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i) {
        // With -1 as the length the count includes the NUL: "é" needs 3 bytes and makes a string
        // of 2. An empty argument gives 1 and is still added, as an empty string, so the later
        // ones keep their positions.
        int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(n > 0 ? n - 1 : 0, '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, a.data(), n, nullptr, nullptr);
        args.push_back(a);
    }
    if (argv) LocalFree(argv);
    return args;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const Invocation invocation = parseCommandLine(arguments());
    if (std::optional<int> done =
            answerCommandLine(invocation, {printLine, instance_channel::request}))
        return *done;
    if (!invocation.folder.empty() && !SetCurrentDirectoryW(fromUtf8(invocation.folder).c_str())) {
        printLine(true, "snipvault: cannot start in the folder " + invocation.folder);
        return 2;
    }
    for (int waited = 0;
         !invocation.folder.empty() && waited < kStoreWaitMs &&
         GetFileAttributesW(fromUtf8(kStoreName).c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += kStoreLookMs)
        Sleep(kStoreLookMs);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    Win32Desktop desktop(instance);
    auto mainWindow = [&desktop] { return desktop.mainWindow(); };
    Win32CodePage codePage;
    Win32Clipboard clipboard(mainWindow);
    Win32Registry registry;
    Win32Files files(kStoreName);
    Win32FileWatch fileWatch;
    Win32Hotkeys hotkeys(mainWindow);
    Win32Tray tray(desktop.pictures(), mainWindow);
    desktop.onTrayMessage([&tray](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        tray.windowMessage(window, msg, wParam, lParam);
    });
    Win32RunEntry login;
    Win32Keystrokes keystrokes;
    Win32Clock clock;
#ifdef SNIPVAULT_HISTORY_FILE
    const std::string historyPath = historyFilePath();
    sqlite::SqliteHistoryStore historyFile(historyPath);
    HistoryStore* historyStore = historyPath.empty() ? nullptr : &historyFile;
#else
    HistoryStore* historyStore = nullptr; // this build has no SQLite: the history is kept per run
#endif

    App app(Ports{clipboard, registry, codePage, files, fileWatch, hotkeys, tray, desktop, desktop,
                  desktop, desktop, desktop, login, keystrokes, clock, historyStore},
            helpAddress());
    if (!invocation.folder.empty()) app.startFolderNamed();
    // Logging off or shutting down runs the quit command: everything is saved, nothing refused.
    desktop.onSessionEnd([&app] {
        if (!app.ended()) app.quit();
    });
    // Requests that come during start-up (its boxes let them in) wait for its end at the gate.
    RequestGate requests;
    desktop.onRequest([&requests](const std::string& line) { return requests.take(line); });
    if (!app.start()) return 0;
    requests.open([&app](const std::string& line) { return app.request(line); },
                  [&app] { app.quit(); });
    // Started for the History window: it opens now.
    if (invocation.action == Invocation::Action::History) app.request(requestFor(invocation));
    runMessageLoop(desktop, fileWatch);
    return 0;
}
