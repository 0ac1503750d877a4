// Another program, run under Wine beside snipvault.exe, that competes for what Snipvault needs:
//   svrival hotkeys KEY...      holds Ctrl+Shift+KEY (a letter, a digit or F1..F8) for itself
//   svrival listen MS           a clipboard listener that opens the clipboard for MS
//                               milliseconds after every change, as the clipboard history of
//                               Windows 10 and 11 does; prints "change" for each change
//   svrival clipboard MS        holds the clipboard open for MS milliseconds, then ends
//   svrival file PATH MS        holds the file open without sharing for MS milliseconds, then
//                               ends
// The long-running ones print "ready" once they hold what they hold, and run until ended.
// Exits 0 on success.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

UINT g_holdMs = 0;

void ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

int loop() {
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

LRESULT CALLBACK listenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLIPBOARDUPDATE) {
        std::printf("change\n");
        std::fflush(stdout);
        if (OpenClipboard(hwnd)) {
            Sleep(g_holdMs);
            CloseClipboard();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND makeWindow(WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"svrival";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"svrival", L"svrival", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
}

// "F1".."F8" or one letter or digit, as a virtual-key code; 0 for anything else.
UINT keyCode(const char* key) {
    if (key[0] == 'F' && key[1] >= '1' && key[1] <= '8' && key[2] == 0)
        return VK_F1 + (key[1] - '1');
    if (key[1] == 0 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9')))
        return static_cast<UINT>(key[0]);
    return 0;
}

int holdHotkeys(int count, char** keys) {
    HWND own = makeWindow(DefWindowProcW);
    for (int i = 0; i < count; ++i) {
        UINT vk = keyCode(keys[i]);
        if (!vk || !RegisterHotKey(own, 100 + i, MOD_CONTROL | MOD_SHIFT, vk)) {
            std::fprintf(stderr, "svrival: Ctrl+Shift+%s could not be had\n", keys[i]);
            return 1;
        }
    }
    ready();
    return loop();
}

int listen(UINT ms) {
    g_holdMs = ms;
    HWND own = makeWindow(&listenerProc);
    if (!own || !AddClipboardFormatListener(own)) return 1;
    ready();
    return loop();
}

int holdClipboard(UINT ms) {
    for (int i = 0; i < 100 && !OpenClipboard(nullptr); ++i)
        Sleep(10);
    ready();
    Sleep(ms);
    CloseClipboard();
    return 0;
}

int holdFile(const char* utf8, UINT ms) {
    wchar_t path[MAX_PATH] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, path, MAX_PATH);
    HANDLE h = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    ready();
    Sleep(ms);
    CloseHandle(h);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "hotkeys") == 0) return holdHotkeys(argc - 2, argv + 2);
    if (argc >= 3 && std::strcmp(argv[1], "listen") == 0) return listen(std::atoi(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "clipboard") == 0)
        return holdClipboard(std::atoi(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "file") == 0)
        return holdFile(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr,
                 "usage: svrival hotkeys KEY... | listen MS | clipboard MS | file PATH MS\n");
    return 64;
}
