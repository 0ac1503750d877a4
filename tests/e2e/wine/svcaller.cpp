// Test helper run under Wine beside snipvault.exe: callers of the running instance that
// misbehave, and a window of another program that no answer may reach.
//   svcaller sleeper SECONDS   for SECONDS, requests each naming a new window of its own whose
//                              thread never takes a message
//   svcaller foreign SECONDS   likewise, naming the listener's window (another process)
//   svcaller desktop SECONDS   likewise, naming the desktop window
//   svcaller listen SECONDS    the other program, for SECONDS: a window that prints "got" and
//                              what it was sent for every WM_COPYDATA; "ready" once it is there
// A caller prints "sending" once it has begun, then "requests N answered-in-result N slowest MS":
// how many requests it made, how many results carried an answer, and the longest wait.
// Each request is "hotkey Q", which the running program answers without changing anything.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr ULONG_PTR kRequestTag = 0x53565251; // "SVRQ", as the program's channel tags a request
constexpr LRESULT kAnswerMark = 0x53560000;   // "SV", above an answer's number
constexpr wchar_t kListenerClass[] = L"svcaller.listener";

LRESULT CALLBACK listenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text;
        if (data && data->lpData) text.assign(static_cast<const char*>(data->lpData), data->cbData);
        std::printf("got tag %lx: %s\n", static_cast<unsigned long>(data ? data->dwData : 0),
                    text.c_str());
        std::fflush(stdout);
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND makeWindow(const wchar_t* className, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowW(className, L"svcaller", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                         nullptr);
}

int listen(int seconds) {
    HWND window = makeWindow(kListenerClass, &listenerProc);
    if (!window) return 2;
    SetTimer(window, 1, static_cast<UINT>(seconds) * 1000, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) break;
        DispatchMessageW(&msg);
    }
    return 0;
}

// A window on a thread that makes it and then sleeps, so no message sent to it is ever taken.
DWORD WINAPI sleeperThread(LPVOID made) {
    *static_cast<HWND*>(made) = makeWindow(L"svcaller.sleeper", &DefWindowProcW);
    Sleep(INFINITE);
    return 0;
}

HWND sleeperWindow() {
    HWND window = nullptr;
    CloseHandle(CreateThread(nullptr, 0, &sleeperThread, &window, 0, nullptr));
    for (int n = 0; n < 100 && !window; ++n)
        Sleep(50);
    return window;
}

int call(const char* how, int seconds) {
    HWND named = std::strcmp(how, "sleeper") == 0   ? sleeperWindow()
                 : std::strcmp(how, "foreign") == 0 ? FindWindowW(kListenerClass, nullptr)
                                                    : GetDesktopWindow();
    HWND sv = FindWindowW(L"Snipvault.sv", nullptr);
    if (!named || !sv) return 1;
    std::printf("sending\n");
    std::fflush(stdout);
    std::string line = "hotkey Q";
    int requests = 0, answered = 0;
    DWORD slowest = 0;
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        // A fresh one each time: a window that has kept a sender waiting may be taken for hung.
        if (std::strcmp(how, "sleeper") == 0) named = sleeperWindow();
        COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>(line.size()), line.data()};
        DWORD_PTR result = 0;
        const DWORD start = GetTickCount();
        SendMessageTimeoutW(sv, WM_COPYDATA, reinterpret_cast<WPARAM>(named),
                            reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 30000, &result);
        const DWORD took = GetTickCount() - start;
        if (took > slowest) slowest = took;
        ++requests;
        if ((static_cast<LRESULT>(result) & ~LRESULT{0xffff}) == kAnswerMark) ++answered;
        Sleep(100);
    }
    std::printf("requests %d answered-in-result %d slowest %lu\n", requests, answered,
                static_cast<unsigned long>(slowest));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "listen") == 0) return listen(std::atoi(argv[2]));
    if (argc >= 3 && (std::strcmp(argv[1], "sleeper") == 0 ||
                      std::strcmp(argv[1], "foreign") == 0 || std::strcmp(argv[1], "desktop") == 0))
        return call(argv[1], std::atoi(argv[2]));
    std::fprintf(stderr, "usage: svcaller sleeper|foreign|desktop|listen SECONDS\n");
    return 64;
}
