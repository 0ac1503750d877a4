#pragma once

#include <windows.h>

#include <cmath>
#include <functional>
#include <string>

namespace snipvault::win32 {

class Win32Pictures;

// What every window of the program shares: the instance, the icons, the system's scale (screen
// positions are converted with it, whatever monitor a window is on) and the messages the
// program registers.
struct Win32Ui {
    HINSTANCE instance = nullptr;
    const Win32Pictures* pictures = nullptr;
    int systemDpi = 96;
    // The shell broadcasts it to every top-level window when its notification area is new.
    UINT taskbarCreated = 0;
    // The system ends the session: the program quits instead of refusing.
    std::function<void()> sessionEnd;
    // A request of another start of the program, received by the main window.
    std::function<std::string(const std::string&)> request;
    // The tray icon's callback message, TaskbarCreated and kMsgTrayHostGone, received by a form
    // window.
    std::function<void(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)> trayMessage;

    double twipsPerPixel() const { return 1440.0 / systemDpi; }
    int pixels(double twips) const {
        return static_cast<int>(std::lround(twips / twipsPerPixel()));
    }
    double twips(int pixels) const { return pixels * twipsPerPixel(); }
};

// A message-only window of its own class (registered on first use), whose user data points at
// data: what listens for the system's word.
inline HWND makeMessageWindow(const wchar_t* className, WNDPROC proc, void* data) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    return hwnd;
}

// One window's scale: the DPI of the monitor it is on, and the dialog font made for it. Sizes and
// the places of controls inside the window are converted with it.
class Win32Scale {
  public:
    explicit Win32Scale(int dpi);
    ~Win32Scale();
    Win32Scale(const Win32Scale&) = delete;
    Win32Scale& operator=(const Win32Scale&) = delete;

    // A new DPI gets a font of its own; false when the DPI is the one already set.
    bool setDpi(int dpi);
    int dpi() const { return m_dpi; }
    HFONT font() const { return m_font; }
    double twipsPerPixel() const { return 1440.0 / m_dpi; }
    int pixels(double twips) const {
        return static_cast<int>(std::lround(twips / twipsPerPixel()));
    }
    double twips(int pixels) const { return pixels * twipsPerPixel(); }
    // The side of a button's picture at this DPI.
    int smallIcon() const { return MulDiv(16, m_dpi, 96); }

  private:
    int m_dpi;
    HFONT m_font = nullptr;
};

// The DPI functions of Windows 10, looked up at run time so that the program still starts on
// earlier systems, where every window has the system's DPI.
int dpiOfWindow(HWND window, int fallback);
BOOL adjustFrameForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, int dpi);
int systemMetricForDpi(int index, int dpi);

// The window class of a form's window; the main window's ("sv") is how another start of the
// program finds the running one.
inline std::wstring formClassName(const std::string& formName) {
    return L"Snipvault." + std::wstring(formName.begin(), formName.end());
}

// Posted to a form window when one of its text boxes was double-clicked; lParam is the box's
// window. Raised from the message loop, after the box has finished with its own click.
inline constexpr UINT kMsgDblClick = WM_APP + 1;
// Posted when a popup menu item was chosen; wParam is the item's command id.
inline constexpr UINT kMsgMenuChosen = WM_APP + 2;
// The tray icon's own callback message, so that the main window's mouse moves, whose x can be any
// number at a large scale, are never taken for the icon's notifications.
inline constexpr UINT kMsgTrayNotify = WM_APP + 3;
// Posted to itself by a window whose new size the system held to its minimum.
inline constexpr UINT kMsgKeepMinimum = WM_APP + 4;
// Posted to the main window when the process of the shell that holds the tray icon ended.
inline constexpr UINT kMsgTrayHostGone = WM_APP + 5;

} // namespace snipvault::win32
