#include "platform/win32/Win32Keystrokes.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <vector>

namespace snipvault {
namespace {

// How long the user may take to let go of the hotkey before the paste is given up.
constexpr DWORD kReleaseWaitMs = 1200;
constexpr DWORD kPollMs = 10;

bool down(int vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

bool modifiersDown() {
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
        if (down(vk)) return true;
    return false;
}

HWND windowOf(const FocusedWindow& w) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w.id));
}

// The key as the layout of the window's thread places it; the virtual key itself where that
// layout has no such key.
INPUT key(WORD vk, bool up, HKL layout) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    const UINT scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout);
    // Windows takes the scan code alone; the key stays named too, for systems that read it.
    in.ki.wVk = vk;
    if (scan) {
        in.ki.wScan = static_cast<WORD>(scan);
        in.ki.dwFlags = KEYEVENTF_SCANCODE;
    }
    if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
    return in;
}

} // namespace

std::optional<FocusedWindow> Win32Keystrokes::focused() {
    HWND w = GetForegroundWindow();
    if (!w) return std::nullopt;
    FocusedWindow window;
    window.id = reinterpret_cast<std::uintptr_t>(w);
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    window.ours = process == GetCurrentProcessId();
    wchar_t name[256] = {};
    const int n = GetClassNameW(w, name, 256);
    if (n > 0) window.appClass = win32::toUtf8(std::wstring(name, static_cast<std::size_t>(n)));
    return window;
}

Keystrokes::Sent Win32Keystrokes::send(PasteKeys keys, const FocusedWindow& to) {
    const DWORD start = GetTickCount();
    // Ctrl+Shift still held would turn the paste into another shortcut.
    while (modifiersDown()) {
        if (GetTickCount() - start >= kReleaseWaitMs) return Sent::No;
        Sleep(kPollMs);
    }
    HWND target = windowOf(to);
    if (GetForegroundWindow() != target) return Sent::No;
    const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(target, nullptr));
    std::vector<INPUT> inputs{key(VK_CONTROL, false, layout)};
    if (keys == PasteKeys::CtrlShiftV) inputs.push_back(key(VK_SHIFT, false, layout));
    inputs.push_back(key('V', false, layout));
    inputs.push_back(key('V', true, layout));
    if (keys == PasteKeys::CtrlShiftV) inputs.push_back(key(VK_SHIFT, true, layout));
    inputs.push_back(key(VK_CONTROL, true, layout));
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // A part refused (another desktop, a window of higher integrity) must leave nothing down.
    if (sent != inputs.size()) {
        INPUT ups[] = {key('V', true, layout), key(VK_SHIFT, true, layout),
                       key(VK_CONTROL, true, layout)};
        SendInput(3, ups, sizeof(INPUT));
    }
    return sent == inputs.size() ? Sent::Yes : Sent::Refused;
}

} // namespace snipvault
