#include "platform/win32/Win32Desktop.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32FormView.h"
#include "platform/win32/Win32InstanceChannel.h"

#include <shellapi.h>

#include <algorithm>

namespace snipvault::win32 {

namespace {

// Shown minimized with the focus, as the first versions opened their pages.
bool shellOpen(const std::wstring& address) {
    auto done = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWMINIMIZED));
    return done > 32;
}

int systemDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// A message box opens centred on the screen. One that belongs to a shown window is moved over
// it as it is activated, kept within that window's monitor. A hook has no data of its own, and
// the boxes open on the one window thread, one at a time until the hook is gone.
HHOOK g_placing = nullptr;
HWND g_boxOwner = nullptr;

void placeOver(HWND box, HWND owner) {
    RECT o{}, b{};
    if (!GetWindowRect(owner, &o) || !GetWindowRect(box, &b)) return;
    const LONG w = b.right - b.left, h = b.bottom - b.top;
    LONG x = o.left + (o.right - o.left - w) / 2, y = o.top + (o.bottom - o.top - h) / 2;
    MONITORINFO m{};
    m.cbSize = sizeof m;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &m)) {
        x = std::max(m.rcWork.left, std::min(x, m.rcWork.right - w));
        y = std::max(m.rcWork.top, std::min(y, m.rcWork.bottom - h));
    }
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK placeBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_placing) {
        UnhookWindowsHookEx(g_placing);
        g_placing = nullptr;
        placeOver(reinterpret_cast<HWND>(wParam), g_boxOwner);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

Win32Desktop::Win32Desktop(HINSTANCE instance) : m_pictures(instance) {
    m_instanceMutex = CreateMutexW(nullptr, FALSE, instance_channel::kInstanceMutex);
    m_prevInstance = m_instanceMutex && GetLastError() == ERROR_ALREADY_EXISTS;
    m_ui.instance = instance;
    m_ui.pictures = &m_pictures;
    m_ui.systemDpi = systemDpi();
    m_ui.taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
}

Win32Desktop::~Win32Desktop() {
    m_views.clear();
    m_retired.clear();
    if (m_instanceMutex) CloseHandle(m_instanceMutex);
}

double Win32Desktop::screenWidth() {
    return m_ui.twips(GetSystemMetrics(SM_CXSCREEN));
}

double Win32Desktop::screenHeight() {
    return m_ui.twips(GetSystemMetrics(SM_CYSCREEN));
}

void Win32Desktop::attach(Form& form) {
    m_views.push_back(std::make_unique<Win32FormView>(form, m_ui));
}

void Win32Desktop::detach(Form& form) {
    for (auto it = m_views.begin(); it != m_views.end(); ++it) {
        if ((*it)->form() != &form) continue;
        (*it)->destroy();
        // A handler of this very window may still be on the stack: free the view later.
        m_retired.push_back(std::move(*it));
        m_views.erase(it);
        return;
    }
}

void Win32Desktop::collect() {
    m_retired.clear();
}

void Win32Desktop::quit() {
    m_quitting = true;
    EndMenu();
    PostQuitMessage(0);
}

void Win32Desktop::tell(const std::u16string& text, Severity severity,
                        const std::u16string& title) {
    (void)messageBox(text, title,
                     severity == Severity::Warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION);
}

Choice Win32Desktop::ask(const std::u16string& question, Choices choices,
                         const std::u16string& title) {
    const bool cancel = choices == Choices::YesNoCancel;
    switch (messageBox(question, title, cancel ? MB_YESNOCANCEL : MB_YESNO)) {
    case IDYES:
        return Choice::Yes;
    case IDNO:
        return Choice::No;
    default:
        return cancel ? Choice::Cancel : Choice::No;
    }
}

int Win32Desktop::messageBox(const std::u16string& text, const std::u16string& title,
                             unsigned style) {
    HWND owner = GetActiveWindow();
    if (owner && IsWindowVisible(owner) && !IsIconic(owner) && !g_placing) {
        g_boxOwner = owner;
        g_placing = SetWindowsHookExW(WH_CBT, placeBox, nullptr, GetCurrentThreadId());
    }
    const int answer = MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(), style);
    if (g_placing) {
        UnhookWindowsHookEx(g_placing);
        g_placing = nullptr;
    }
    return answer;
}

// The shell opens the address alone, as the desktop's handler for it would: no command line is
// built, so no blank or sign in the address can change what runs.
bool Win32Desktop::openAddress(const std::u16string& address) {
    const std::wstring wideAddress = wide(address);
    if (shellOpen(wideAddress)) return true;
    // The shell opens a file: address only as the file it names: a place in the page
    // ("#updates") is given up rather than the page.
    std::size_t fragment = wideAddress.find(L'#');
    return fragment != std::wstring::npos && wideAddress.rfind(L"file:", 0) == 0 &&
           shellOpen(wideAddress.substr(0, fragment));
}

HWND Win32Desktop::mainWindow() const {
    for (const auto& view : m_views)
        if (view->form() && view->form()->name() == "sv") return view->window();
    return nullptr;
}

Win32FormView* Win32Desktop::viewOf(HWND window) const {
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    for (const auto& view : m_views)
        if (root && view->window() == root) return view.get();
    return nullptr;
}

bool Win32Desktop::preTranslate(MSG& msg) {
    Win32FormView* view = viewOf(msg.hwnd);
    return view && view->preTranslate(msg);
}

} // namespace snipvault::win32
