#pragma once

#include <windows.h>

#include <cmath>
#include <functional>
#include <string>

namespace snipvault::win32 {

class Win32Pictures;

// What every window of the program shares: the instance, the icons, the dialog font and the
// screen's scale.
struct Win32Ui {
    HINSTANCE instance = nullptr;
    const Win32Pictures* pictures = nullptr;
    HFONT font = nullptr;
    double twipsPerPixel = 15;
    // The system ends the session: the program quits instead of refusing.
    std::function<void()> sessionEnd;
    // A request of another start of the program, received by the main window.
    std::function<std::string(const std::string&)> request;

    int pixels(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixel)); }
    double twips(int pixels) const { return pixels * twipsPerPixel; }
};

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

} // namespace snipvault::win32
