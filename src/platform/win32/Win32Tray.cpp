#include "platform/win32/Win32Tray.h"

#include "entries/TrayData.h"
#include "platform/CodePage.h"
#include "platform/win32/Win32Pictures.h"

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <shellapi.h>
// The port's operation carries the shell function's generic name, which shellapi.h makes a macro.
#undef Shell_NotifyIcon

#include <algorithm>
#include <cstring>

namespace snipvault::win32 {

static_assert(trayRecordSize(sizeof(void*)) == NOTIFYICONDATAA_V1_SIZE,
              "the encoded record must be the shell's first-version layout");

namespace {

template <std::size_t N> void copyAnsi(char (&field)[N], const std::string& text) {
    std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

bool Win32Tray::Shell_NotifyIcon(std::uint32_t message, const TrayData& data) {
    const auto hIcon = reinterpret_cast<std::uintptr_t>(m_pictures.icon(data.icon));
    std::vector<std::uint8_t> record = encodeTrayRecord(data, hIcon, m_codePage, sizeof(void*));
    m_hWnd = data.hWnd;
    m_uID = data.uID;
    return Shell_NotifyIconA(message, reinterpret_cast<PNOTIFYICONDATAA>(record.data())) != 0;
}

bool Win32Tray::available() {
    return FindWindowA("Shell_TrayWnd", nullptr) != nullptr;
}

void Win32Tray::showMessage(const std::u16string& title, const std::u16string& text) {
    if (!m_hWnd) return;
    NOTIFYICONDATAA balloon{};
    balloon.cbSize = sizeof balloon;
    balloon.hWnd = reinterpret_cast<HWND>(m_hWnd);
    balloon.uID = m_uID;
    balloon.uFlags = NIF_INFO;
    balloon.dwInfoFlags = NIIF_WARNING;
    copyAnsi(balloon.szInfoTitle, m_codePage.toAnsi(title));
    copyAnsi(balloon.szInfo, m_codePage.toAnsi(text));
    Shell_NotifyIconA(NIM_MODIFY, &balloon);
}

} // namespace snipvault::win32
