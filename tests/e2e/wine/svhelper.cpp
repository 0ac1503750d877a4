// Test helper run under Wine beside snipvault.exe:
//   svhelper private TEXT   puts TEXT on the clipboard marked as a password manager's secret
//   svhelper set TEXT       puts TEXT on the clipboard
//   svhelper hold COUNT     puts a text of COUNT letters on the clipboard, prints "ready" and
//                           stays, as the program that copied it would, until it is ended
//   svhelper get            prints the clipboard's text as UTF-8
//   svhelper endsession     asks the main window to end as the system does at log-off
//   svhelper origin         prints the screen position of the main window's client area and
//                           the screen's twips per pixel: "X Y TPP"
//   svhelper text X Y       prints, as UTF-8, the text of the main window's control at the
//                           client-area point (X, Y) in pixels
//   svhelper runentry DIR   starts the command line of the Run value "Snipvault" as the shell
//                           does at login, with DIR as the working folder; prints "REG_SZ" or
//                           another type, and fails for any type but REG_SZ
//   svhelper runvalue       prints that value's type and, as UTF-8, its command line
//   svhelper notepad        prints, as UTF-8, the text in Notepad's edit box
// Exits 0 on success.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

std::wstring fromUtf8(const char* text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.resize(out.size() - 1);
    return out;
}

bool openClipboard() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(100);
    }
    return false;
}

HGLOBAL block(const void* data, std::size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return nullptr;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
}

int setText(const char* utf8, bool secret) {
    std::wstring text = fromUtf8(utf8);
    if (!openClipboard()) return 2;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    if (secret) {
        UINT exclude = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
        DWORD zero = 0;
        SetClipboardData(exclude, block(&zero, sizeof zero));
    }
    CloseClipboard();
    return 0;
}

int holdText(long long count) {
    if (count <= 0) return 64;
    std::wstring text(static_cast<std::size_t>(count), L'x');
    if (!openClipboard()) return 2;
    EmptyClipboard();
    HGLOBAL data = block(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    bool set = data && SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
    if (!set) return 3;
    text = std::wstring(); // only the clipboard's copy is kept
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        Sleep(INFINITE);
}

int getText() {
    if (!openClipboard()) return 2;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    std::wstring text;
    if (data) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    std::fwrite(out.c_str(), 1, out.size() - 1, stdout);
    return data ? 0 : 1;
}

int endSession() {
    HWND sv = FindWindowW(L"Snipvault.sv", nullptr);
    if (!sv) return 1;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(sv, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &result);
    if (!result) return 3; // the program refused
    SendMessageTimeoutW(sv, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &result);
    return 0;
}

int origin() {
    HWND sv = FindWindowW(L"Snipvault.sv", nullptr);
    if (!sv) return 1;
    POINT at{0, 0};
    ClientToScreen(sv, &at);
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    std::printf("%ld %ld %g\n", at.x, at.y, 1440.0 / (dpi > 0 ? dpi : 96));
    return 0;
}

// The control's own text, asked of it: another process's edit box is not known to the system.
int printWindowText(HWND control) {
    wchar_t text[4096] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                             SMTO_NORMAL, 5000, &copied))
        return 3;
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    std::fwrite(out.c_str(), 1, out.size() - 1, stdout);
    return 0;
}

int controlText(int x, int y) {
    HWND sv = FindWindowW(L"Snipvault.sv", nullptr);
    if (!sv) return 1;
    HWND control = ChildWindowFromPointEx(sv, POINT{x, y}, CWP_SKIPINVISIBLE);
    if (!control || control == sv) return 1;
    return printWindowText(control);
}

int notepadText() {
    HWND notepad = FindWindowW(L"Notepad", nullptr);
    HWND edit = notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
    return edit ? printWindowText(edit) : 1;
}

// The Run value "Snipvault" and its type; false when there is none.
bool runValue(wchar_t (&line)[2048], DWORD& type) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = sizeof line - sizeof(wchar_t);
    const LONG r =
        RegQueryValueExW(key, L"Snipvault", nullptr, &type, reinterpret_cast<BYTE*>(line), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

int printRunValue() {
    wchar_t line[2048] = {};
    DWORD type = 0;
    if (!runValue(line, type)) return 1;
    int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, out.data(), n, nullptr, nullptr);
    std::printf("%s %s\n", type == REG_SZ ? "REG_SZ" : "another type", out.c_str());
    return 0;
}

int runEntry(const char* dir) {
    wchar_t line[2048] = {};
    DWORD type = 0;
    if (!runValue(line, type)) return 1;
    std::puts(type == REG_SZ ? "REG_SZ" : "another type");
    if (type != REG_SZ) return 1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring folder = fromUtf8(dir);
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process))
        return 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "private") == 0) return setText(argv[2], true);
    if (argc >= 3 && std::strcmp(argv[1], "set") == 0) return setText(argv[2], false);
    if (argc >= 3 && std::strcmp(argv[1], "hold") == 0) return holdText(std::atoll(argv[2]));
    if (argc >= 2 && std::strcmp(argv[1], "get") == 0) return getText();
    if (argc >= 2 && std::strcmp(argv[1], "endsession") == 0) return endSession();
    if (argc >= 2 && std::strcmp(argv[1], "origin") == 0) return origin();
    if (argc >= 3 && std::strcmp(argv[1], "runentry") == 0) return runEntry(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "runvalue") == 0) return printRunValue();
    if (argc >= 2 && std::strcmp(argv[1], "notepad") == 0) return notepadText();
    if (argc >= 4 && std::strcmp(argv[1], "text") == 0)
        return controlText(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr,
                 "usage: svhelper private TEXT | set TEXT | hold COUNT | get | endsession | origin "
                 "| text X Y | runentry DIR | runvalue | notepad\n");
    return 64;
}
