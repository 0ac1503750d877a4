#include "platform/win32/Win32Tray.h"

#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Ui.h"

#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace snipvault::win32 {

namespace {

// The first-version record: six fields, then a tip of this many UTF-16 units.
constexpr std::size_t kTipUnits = 64;
static_assert(NOTIFYICONDATAW_V1_SIZE == offsetof(NOTIFYICONDATAW, szTip) + kTipUnits * 2,
              "the first-version record ends with its tip");
static_assert(NOTIFYICONDATAW_V1_SIZE == (sizeof(void*) == 8 ? 168 : 152),
              "the first-version wide layout for this pointer size");

// A text cut so that a NUL still fits, never between the two halves of a surrogate pair.
std::size_t cutLength(const std::u16string& text, std::size_t field) {
    std::size_t n = std::min(text.size(), field - 1);
    if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
    return n;
}

template <std::size_t N> void copyWide(WCHAR (&field)[N], const std::u16string& text) {
    const std::size_t n = cutLength(text, N);
    std::memcpy(field, text.data(), n * sizeof(WCHAR));
    field[n] = L'\0';
}

// The tip, one NUL, then blanks to the end of the first version's field; the shell shows the
// text up to the NUL.
void fillTip(NOTIFYICONDATAW& record, const std::u16string& tip) {
    const std::size_t n = cutLength(tip, kTipUnits);
    std::fill(record.szTip, record.szTip + kTipUnits, L' ');
    std::memcpy(record.szTip, tip.data(), n * sizeof(WCHAR));
    record.szTip[n] = L'\0';
}

// The mouse message that happened over the icon, as the program hears it.
std::optional<TrayClick> clickOf(UINT mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
        return TrayClick::LeftDown;
    case WM_LBUTTONUP:
        return TrayClick::LeftUp;
    case WM_LBUTTONDBLCLK:
        return TrayClick::LeftDouble;
    case WM_RBUTTONUP:
        return TrayClick::RightUp;
    default:
        return std::nullopt;
    }
}

// Runs on a thread of the system's pool: it only posts, so the main window hears of it in its
// own loop.
void CALLBACK shellProcessEnded(PVOID window, BOOLEAN) {
    PostMessageW(static_cast<HWND>(window), kMsgTrayHostGone, 0, 0);
}

DWORD trayShellProcess() {
    DWORD id = 0;
    if (HWND trayWindow = FindWindowW(L"Shell_TrayWnd", nullptr))
        GetWindowThreadProcessId(trayWindow, &id);
    return id;
}

} // namespace

Win32Tray::Win32Tray(const Win32Pictures& pictures, std::function<HWND()> mainWindow)
    : m_pictures(pictures), m_mainWindow(std::move(mainWindow)),
      m_taskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")) {}

bool Win32Tray::notify(DWORD message, int id, Picture picture, const std::u16string& tip) {
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = m_mainWindow();
    record.uID = static_cast<UINT>(id);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kMsgTrayNotify;
    // The notification area shows small icons at the system's scale.
    record.hIcon = m_pictures.icon(picture, GetSystemMetrics(SM_CXSMICON));
    fillTip(record, tip);
    m_id = id;
    return Shell_NotifyIconW(message, &record) != 0;
}

Win32Tray::~Win32Tray() {
    stopWatching();
}

bool Win32Tray::show(int id, Picture picture, const std::u16string& tip) {
    if (!notify(NIM_ADD, id, picture, tip)) return false;
    if (m_hostChanged) watchShell(m_mainWindow());
    return true;
}

// Watched from the icon's first add in a shell until that shell ends; a shell that cannot be
// opened is not watched, and only TaskbarCreated tells of its successor.
void Win32Tray::watchShell(HWND window) {
    const DWORD id = trayShellProcess();
    if (!window || id == 0 || id == GetCurrentProcessId() || (m_wait && id == m_shellId)) return;
    stopWatching();
    m_shell = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!m_shell) return;
    if (!RegisterWaitForSingleObject(&m_wait, m_shell, shellProcessEnded, window, INFINITE,
                                     WT_EXECUTEONLYONCE)) {
        m_wait = nullptr;
        stopWatching();
        return;
    }
    m_shellId = id;
}

void Win32Tray::stopWatching() {
    // Waits for a callback under way, so none runs after this.
    if (m_wait) UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE);
    if (m_shell) CloseHandle(m_shell);
    m_wait = m_shell = nullptr;
    m_shellId = 0;
}

// A new shell may already hold the tray by the time the word arrives: then the host is there,
// and TaskbarCreated brings the icon back.
void Win32Tray::shellEnded() {
    const DWORD ended = m_shellId;
    stopWatching();
    const DWORD now = trayShellProcess();
    if (now != 0 && now != ended) return;
    if (m_hostChanged) m_hostChanged(false);
}

void Win32Tray::change(int id, Picture picture, const std::u16string& tip) {
    notify(NIM_MODIFY, id, picture, tip);
}

void Win32Tray::remove(int id) {
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = m_mainWindow();
    record.uID = static_cast<UINT>(id);
    Shell_NotifyIconW(NIM_DELETE, &record);
}

bool Win32Tray::available() {
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

void Win32Tray::showMessage(const std::u16string& title, const std::u16string& text) {
    HWND window = m_mainWindow();
    if (!window) return;
    NOTIFYICONDATAW balloon{};
    balloon.cbSize = sizeof balloon;
    balloon.hWnd = window;
    balloon.uID = static_cast<UINT>(m_id);
    balloon.uFlags = NIF_INFO;
    balloon.dwInfoFlags = NIIF_WARNING;
    copyWide(balloon.szInfoTitle, title);
    copyWide(balloon.szInfo, text);
    Shell_NotifyIconW(NIM_MODIFY, &balloon);
}

void Win32Tray::windowMessage(HWND window, UINT msg, WPARAM, LPARAM lParam) {
    if (!window || window != m_mainWindow()) return;
    if (msg == kMsgTrayNotify) {
        // The first-version record: lParam is the mouse message that happened over the icon.
        const std::optional<TrayClick> click = clickOf(LOWORD(lParam));
        if (click && m_clicked) m_clicked(*click);
    } else if (msg == kMsgTrayHostGone) {
        shellEnded();
    } else if (msg == m_taskbarCreated && m_taskbarCreated != 0) {
        if (m_hostChanged) m_hostChanged(true);
    }
}

} // namespace snipvault::win32
