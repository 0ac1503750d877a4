#include "platform/win32/Win32RunEntry.h"

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <string>

namespace snipvault::win32 {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValue[] = L"Snipvault";

std::wstring quotedProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return L"\"" + path + L"\"";
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

bool Win32RunEntry::enabled() {
    wchar_t data[2048] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValue, RRF_RT_REG_SZ, &type, data, &size) !=
        ERROR_SUCCESS)
        return false;
    return lstrcmpiW(data, quotedProgram().c_str()) == 0;
}

bool Win32RunEntry::setEnabled(bool on) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG r;
    if (on) {
        const std::wstring line = quotedProgram();
        r = RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(line.c_str()),
                           static_cast<DWORD>((line.size() + 1) * sizeof(wchar_t)));
    } else {
        r = RegDeleteValueW(key, kValue);
        if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

} // namespace snipvault::win32
