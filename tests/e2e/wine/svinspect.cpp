// Looks at Snipvault's windows from outside, as another program under Wine can:
//   svinspect tips           prints the text of every tooltip of the main window, one a line
//   svinspect balloons       prints "TITLE: TEXT" of every balloon tooltip on the desktop
//   svinspect focus          prints "X Y", the centre of the control holding the keyboard focus
//                            in Snipvault inside its window's client area, in pixels at 96 DPI
//                            (as the layout's centres are given)
//   svinspect fits           prints "ok ..." or "fail ..." for each shown Snipvault window:
//                            every visible control lies wholly inside the client area
//   svinspect menus          prints how many popup menus are open on the desktop
//   svinspect unicode        exits 0 when the main window is a Unicode window
//   svinspect dpi DPI        sends the main window WM_DPICHANGED for DPI, with the rectangle
//                            the system would suggest
//   svinspect shellrestart   removes the main window's tray icon and broadcasts TaskbarCreated,
//                            as a restarting shell does
// Texts the program's windows hold are read through memory of that process, as the messages
// that ask for them carry pointers. Exits 0 on success.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND mainWindow() {
    return FindWindowW(L"Snipvault.sv", nullptr);
}

// Converts in two calls: the first asks for the length, the second fills the buffer. Passing -1
// makes the length count the terminating null, which the final resize cuts off again: a single é
// gives n = 3 and two bytes of output. If the conversion fails, n is 0, the buffer is one byte and
// the result is an empty string.
std::string utf8(const std::wstring& s) {
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// Horizontal pixels per inch of the whole screen, or 96 if the device reports nothing usable, so
// that focus() can divide by it and dpiChanged() can scale from it.
int screenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// A block of memory in the process that owns a window.
class Remote {
  public:
    // Tooltip messages and WM_DPICHANGED pass bare pointers that the receiving window follows in
    // its own address space, so their structures have to be placed there. Construction does not
    // report failure itself: if the process can't be opened or the memory can't be had, m_base
    // stays null and ok() returns false.
    Remote(HWND window, std::size_t size) : m_size(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        m_process =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process)
            m_base = static_cast<char*>(
                VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    // The memory goes first, because freeing it still needs the process handle.
    ~Remote() {
        if (m_base) VirtualFreeEx(m_process, m_base, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    bool ok() const { return m_base != nullptr; }
    // The result is an address in the other process. It may be put into messages and structures,
    // but must not be dereferenced here.
    char* at(std::size_t offset) const { return m_base + offset; }
    // Refuses ranges that run past the block, and returns false for those as for a failed copy.
    bool write(std::size_t offset, const void* data, std::size_t n) const {
        return offset + n <= m_size &&
               WriteProcessMemory(m_process, m_base + offset, data, n, nullptr);
    }
    bool read(std::size_t offset, void* data, std::size_t n) const {
        return offset + n <= m_size &&
               ReadProcessMemory(m_process, m_base + offset, data, n, nullptr);
    }

  private:
    HANDLE m_process = nullptr;
    char* m_base = nullptr;
    std::size_t m_size;
};

// Room for one tool's text in wide characters, terminating null included. Longer texts arrive cut.
constexpr std::size_t kTextChars = 1100;

// Every tool's text of one tooltip window.
std::vector<std::wstring> toolTexts(HWND tooltip) {
    std::vector<std::wstring> out;
    // One block serves both needs: the structure lies at offset 0 and the text buffer directly
    // behind it. The structure is copied byte for byte and contains pointers, so this program and
    // the inspected one must have the same pointer size.
    Remote remote(tooltip, sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t));
    if (!remote.ok()) return out;
    auto* textAt = reinterpret_cast<wchar_t*>(remote.at(sizeof(TTTOOLINFOW)));
    int count = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Built afresh for each tool, since the enumeration overwrites the remote copy with what
        // it finds.
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        info.lpszText = textAt;
        remote.write(0, &info, sizeof info);
        // Asks for the tool by index; an index that yields no tool is skipped and the rest are
        // still read.
        if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote.at(0))))
            continue;
        // Brings back the window and ID that identify the tool, which TTM_GETTEXTW needs to find
        // it.
        remote.read(0, &info, sizeof info);
        // The enumeration may have replaced the text pointer, so it is aimed at the remote buffer
        // again before the text is requested.
        info.lpszText = textAt;
        remote.write(0, &info, sizeof info);
        // Clears the first character, so that a tool for which nothing is written reads as empty
        // and not as the text of the tool before it.
        const wchar_t none = 0;
        remote.write(sizeof(TTTOOLINFOW), &none, sizeof none);
        SendMessageW(tooltip, TTM_GETTEXTW, kTextChars, reinterpret_cast<LPARAM>(remote.at(0)));
        std::wstring text(kTextChars, L'\0');
        remote.read(sizeof(TTTOOLINFOW), text.data(), kTextChars * sizeof(wchar_t));
        // Cuts at the first null. The length is bounded, so a completely filled buffer is not read
        // past its end.
        text.resize(wcsnlen(text.c_str(), kTextChars));
        out.push_back(text);
    }
    return out;
}

// Uses the same layout as toolTexts(), structure first and characters behind it. The title belongs
// to the tooltip window and not to a single tool, so one request is enough. Returns an empty
// string if the remote block can't be had.
std::wstring tooltipTitle(HWND tooltip) {
    constexpr std::size_t kTitle = 128;
    Remote remote(tooltip, sizeof(TTGETTITLE) + kTitle * sizeof(wchar_t));
    if (!remote.ok()) return {};
    TTGETTITLE title{};
    title.dwSize = sizeof title;
    title.cch = kTitle;
    title.pszTitle = reinterpret_cast<wchar_t*>(remote.at(sizeof(TTGETTITLE)));
    const wchar_t none = 0;
    remote.write(sizeof(TTGETTITLE), &none, sizeof none);
    remote.write(0, &title, sizeof title);
    SendMessageW(tooltip, TTM_GETTITLE, 0, reinterpret_cast<LPARAM>(remote.at(0)));
    std::wstring text(kTitle, L'\0');
    remote.read(sizeof(TTGETTITLE), text.data(), kTitle * sizeof(wchar_t));
    text.resize(wcsnlen(text.c_str(), kTitle));
    return text;
}

std::vector<HWND> tooltipWindows() {
    std::vector<HWND> found;
    // The callback captures nothing, as a plain function pointer is required, so the list travels
    // through the LPARAM.
    EnumWindows(
        [](HWND w, LPARAM list) -> BOOL {
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            // Window class names are case-insensitive in Windows, hence the comparison that
            // ignores case.
            if (_wcsicmp(cls, TOOLTIPS_CLASSW) == 0)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

int tips() {
    HWND sv = mainWindow();
    if (!sv) return 1;
    // Tooltips are top-level windows tied to their form by ownership, so the main window's own are
    // picked out by owner. A main window without tooltips still counts as success.
    for (HWND tooltip : tooltipWindows())
        if (GetWindow(tooltip, GW_OWNER) == sv)
            for (const std::wstring& text : toolTexts(tooltip))
                std::printf("%s\n", utf8(text).c_str());
    return 0;
}

int balloons() {
    for (HWND tooltip : tooltipWindows()) {
        // A tooltip window can exist while hidden, so the style alone does not show that a balloon
        // is up. Windows of every process are considered, whoever owns them.
        if (!(GetWindowLongW(tooltip, GWL_STYLE) & TTS_BALLOON) || !IsWindowVisible(tooltip))
            continue;
        const std::string title = utf8(tooltipTitle(tooltip));
        for (const std::wstring& text : toolTexts(tooltip))
            if (!text.empty()) std::printf("%s: %s\n", title.c_str(), utf8(text).c_str());
    }
    return 0;
}

int focus() {
    HWND sv = mainWindow();
    if (!sv) return 1;
    // GetFocus would only see this program's own thread, so the focus is asked of the thread that
    // owns the main window.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(sv, nullptr), &info) || !info.hwndFocus)
        return 1;
    RECT r{};
    GetWindowRect(info.hwndFocus, &r);
    // Treats the rectangle as two points and converts both from screen to client coordinates. The
    // reference is the root window of the focused control, which need not be the main window if
    // another form on that thread has the focus.
    MapWindowPoints(nullptr, GetAncestor(info.hwndFocus, GA_ROOT), reinterpret_cast<POINT*>(&r), 2);
    // At 144 DPI the scale is 96/144, so a control from 270 to 330 pixels has its centre at 300
    // and is printed as 200.
    const double scale = 96.0 / screenDpi();
    std::printf("%.0f %.0f\n", (r.left + r.right) / 2.0 * scale, (r.top + r.bottom) / 2.0 * scale);
    return 0;
}

// Carries the state of one form through the EnumChildWindows callback: the limits to test against,
// the count of controls that fit and a description of each that doesn't.
struct FitCheck {
    HWND top;
    RECT client;
    int inside = 0;
    std::vector<std::string> outside;
};

int fits() {
    int shown = 0, bad = 0;
    for (const wchar_t* cls : {L"Snipvault.sv", L"Snipvault.TextEdit"}) {
        HWND top = FindWindowW(cls, nullptr);
        // Hidden, minimized or absent forms are passed over and not counted as shown.
        if (!top || !IsWindowVisible(top) || IsIconic(top)) continue;
        ++shown;
        FitCheck check{top, {}, 0, {}};
        GetClientRect(top, &check.client);
        EnumChildWindows(
            top,
            [](HWND child, LPARAM p) -> BOOL {
                auto& c = *reinterpret_cast<FitCheck*>(p);
                // EnumChildWindows also visits children of children; only direct children of the
                // form are measured.
                if (GetParent(child) != c.top || !IsWindowVisible(child)) return TRUE;
                // The rule under the menu bar runs along the whole edge by design.
                if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ETCHEDHORZ) return TRUE;
                RECT r{};
                GetWindowRect(child, &r);
                MapWindowPoints(nullptr, c.top, reinterpret_cast<POINT*>(&r), 2);
                // The client area starts at 0,0, and right and bottom edges are exclusive. In an
                // 800 pixel wide area a control ending at 800 fits, one ending at 801 does not.
                if (r.left >= 0 && r.top >= 0 && r.right <= c.client.right &&
                    r.bottom <= c.client.bottom) {
                    ++c.inside;
                    return TRUE;
                }
                wchar_t name[64] = {};
                GetClassNameW(child, name, 64);
                char line[200];
                std::snprintf(line, sizeof line, "%s %d at %ld,%ld-%ld,%ld", utf8(name).c_str(),
                              GetDlgCtrlID(child), r.left, r.top, r.right, r.bottom);
                c.outside.push_back(line);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&check));
        const std::string form = utf8(cls);
        if (check.outside.empty()) {
            std::printf("ok %s: %d controls inside its %ldx%ld client area\n", form.c_str(),
                        check.inside, check.client.right, check.client.bottom);
        }
        for (const std::string& line : check.outside) {
            std::printf("fail %s: %s, outside its %ldx%ld client area\n", form.c_str(),
                        line.c_str(), check.client.right, check.client.bottom);
            ++bad;
        }
    }
    // Finding no shown form is a failure too, so a run that checked nothing can't pass.
    return shown > 0 && bad == 0 ? 0 : 1;
}

int menus() {
    int open = 0;
    EnumWindows(
        [](HWND w, LPARAM count) -> BOOL {
            wchar_t cls[16] = {};
            GetClassNameW(w, cls, 16);
            // #32768 is the system's class for popup menus. A longer class name is cut to fit the
            // buffer, but still can't equal these six characters.
            if (std::wcscmp(cls, L"#32768") == 0 && IsWindowVisible(w))
                ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&open));
    std::printf("%d\n", open);
    return 0;
}

int dpiChanged(int dpi) {
    HWND sv = mainWindow();
    if (!sv) return 1;
    RECT r{};
    GetWindowRect(sv, &r);
    const int now = screenDpi();
    // Keeps the top left corner and scales width and height, rounded to the nearest pixel: going
    // from 96 to 144 DPI, 400 pixels become 600.
    RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, dpi, now),
                   r.top + MulDiv(r.bottom - r.top, dpi, now)};
    Remote remote(sv, sizeof suggested);
    if (!remote.ok() || !remote.write(0, &suggested, sizeof suggested)) return 1;
    DWORD_PTR result = 0;
    // Both halves of the WPARAM carry the same value, for the horizontal and vertical DPI. The
    // call waits up to 10 seconds, and the remote block is released only after it returns. The
    // window's answer does not affect the exit code.
    SendMessageTimeoutW(sv, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                        reinterpret_cast<LPARAM>(remote.at(0)), SMTO_NORMAL, 10000, &result);
    return 0;
}

int shellRestart() {
    HWND sv = mainWindow();
    if (!sv) return 1;
    NOTIFYICONDATAW icon{};
    // The oldest and smallest form of the structure is enough, because a deletion only needs the
    // window and the ID.
    icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
    icon.hWnd = sv;
    icon.uID = 1;
    // A code of its own, 2, tells a missing icon from a missing window, and nothing is broadcast
    // in that case.
    if (!Shell_NotifyIconW(NIM_DELETE, &icon)) return 2;
    DWORD_PTR result = 0;
    // Registering the same name gives the same message number in every process, so this reaches
    // whoever registered TaskbarCreated. Windows that hang are not waited for.
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG, 5000, &result);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "tips") == 0) return tips();
    if (argc >= 2 && std::strcmp(argv[1], "balloons") == 0) return balloons();
    if (argc >= 2 && std::strcmp(argv[1], "focus") == 0) return focus();
    if (argc >= 2 && std::strcmp(argv[1], "fits") == 0) return fits();
    if (argc >= 2 && std::strcmp(argv[1], "menus") == 0) return menus();
    if (argc >= 2 && std::strcmp(argv[1], "unicode") == 0) {
        HWND sv = mainWindow();
        return sv && IsWindowUnicode(sv) ? 0 : 1;
    }
    // Without a number after it, dpi falls through to the usage text.
    if (argc >= 3 && std::strcmp(argv[1], "dpi") == 0) return dpiChanged(std::atoi(argv[2]));
    if (argc >= 2 && std::strcmp(argv[1], "shellrestart") == 0) return shellRestart();
    std::fprintf(stderr,
                 "usage: svinspect tips | balloons | focus | fits | menus | unicode | dpi DPI | "
                 "shellrestart\n");
    // Differs from the 0, 1 and 2 the commands return, so a caller can tell a wrong command line
    // from a failed check.
    return 64;
}
