#include "platform/win32/Win32Tray.h"

#include "entries/TrayData.h"
#include "platform/win32/Win32Pictures.h"

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <shellapi.h>
// The port's operation carries the shell function's generic name, which shellapi.h makes a macro.
#undef Shell_NotifyIcon

#include <algorithm>
#include <cstring>

namespace snipvault::win32 {

static_assert(trayRecordSize(sizeof(void*)) == NOTIFYICONDATAW_V1_SIZE,
              "the encoded record must be the shell's first-version wide layout");

namespace {

// The text cut to the field, never between the two halves of a surrogate pair.
template <std::size_t N> void copyWide(WCHAR (&field)[N], const std::u16string& text) {
    std::size_t n = std::min(text.size(), N - 1);
    if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
    std::memcpy(field, text.data(), n * sizeof(WCHAR));
    field[n] = L'\0';
}

} // namespace

bool Win32Tray::Shell_NotifyIcon(std::uint32_t message, const TrayData& data) {
    // The notification area shows small icons at the system's scale.
    const auto hIcon =
        reinterpret_cast<std::uintptr_t>(m_pictures.icon(data.icon, GetSystemMetrics(SM_CXSMICON)));
    std::vector<std::uint8_t> record = encodeTrayRecord(data, hIcon, sizeof(void*));
    m_hWnd = data.hWnd;
    m_uID = data.uID;
    return Shell_NotifyIconW(message, reinterpret_cast<PNOTIFYICONDATAW>(record.data())) != 0;
}

bool Win32Tray::available() {
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

void Win32Tray::showMessage(const std::u16string& title, const std::u16string& text) {
    if (!m_hWnd) return;
    NOTIFYICONDATAW balloon{};
    balloon.cbSize = sizeof balloon;
    balloon.hWnd = reinterpret_cast<HWND>(m_hWnd);
    balloon.uID = m_uID;
    balloon.uFlags = NIF_INFO;
    balloon.dwInfoFlags = NIIF_WARNING;
    copyWide(balloon.szInfoTitle, title);
    copyWide(balloon.szInfo, text);
    Shell_NotifyIconW(NIM_MODIFY, &balloon);
}

} // namespace snipvault::win32
