/*
 * Reads, writes and deletes this program's value in the user's Run key. The two queries split the
 * stored command line into arguments and compare them with the program path and folder as they
 * resolve now, so an entry left by a copy in another place does not count as this one. Writing
 * passes through refusal first and builds its line from the same path helpers, which is why
 * startsIn recognises what write stored. Nothing is cached: each call asks the registry and the
 * system anew.
 */
#include "platform/win32/Win32RunEntry.h"

#include "platform/win32/WideText.h"

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <vector>

namespace snipvault::win32 {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValue[] = L"Snipvault";
constexpr wchar_t kFolderOption[] = L"--folder";
// Windows starts a Run value's command line only up to this length.
constexpr std::size_t kMaxRunLine = 260;

// A path that does not fit is cut and reported with the full buffer size, so only a smaller result
// is complete; otherwise the buffer doubles (260, 520, 1040) and the call is repeated. Empty when
// the system gives no path.
std::wstring ownProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A full path without a trailing backslash, except for a drive's root ("C:\").
std::wstring fullFolder(const std::string& folder) {
    // An empty folder stands for the current directory.
    const std::wstring name = fromUtf8(folder.empty() ? std::string(".") : folder);
    // Without a buffer the call returns the size with the NUL, 9 for "C:\Texts"; the second call
    // returns the length without it, 8. A second result that reaches the buffer size means the
    // path grew in between, and counts as failure.
    DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(name.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return {};
    full.resize(n);
    // "C:\Texts\" and "C:\Texts" must compare equal. "C:\" has three characters and keeps its
    // backslash, since "C:" alone means the current directory of that drive.
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

// Ordinal and without regard to case, the way Windows compares file names, so the user's locale
// has no say.
bool sameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The arguments of the Run value as Windows splits its command line; REG_SZ only, so nothing in
// it is ever expanded.
std::optional<std::vector<std::wstring>> entryArguments() {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValue, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The size is in bytes. One unit more than reported leaves a NUL at the end for wcslen below,
    // which then drops the terminator and whatever follows it.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValue, RRF_RT_REG_SZ, nullptr, data.data(),
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(wcslen(data.c_str()));
    // CommandLineToArgvW answers an empty string with the path of the running program, so an empty
    // value would pass for this program's entry.
    if (data.empty()) return std::nullopt;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(data.c_str(), &count);
    if (!argv) return std::nullopt;
    // The strings lie in the one block that LocalFree releases, so they are copied first.
    std::vector<std::wstring> args(argv, argv + count);
    LocalFree(argv);
    if (args.empty()) return std::nullopt;
    return args;
}

} // namespace

std::wstring Win32RunEntry::quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// The program's own name is read up to the next quote, without escapes; a Windows path holds
// no quote.
std::wstring Win32RunEntry::commandLine(const std::wstring& program, const std::wstring& folder) {
    return L"\"" + program + L"\" " + kFolderOption + L" " + quoted(folder);
}

// Looks at the program only; an entry for another folder counts as enabled too.
bool Win32RunEntry::enabled() {
    const auto args = entryArguments();
    return args && sameName((*args)[0], ownProgram());
}

// Stricter than enabled: exactly program, option and folder, so an entry with a further argument
// does not match.
bool Win32RunEntry::startsIn(const std::string& folder) {
    const auto args = entryArguments();
    const std::wstring full = fullFolder(folder);
    return args && !full.empty() && args->size() == 3 && sameName((*args)[0], ownProgram()) &&
           (*args)[1] == kFolderOption && sameName((*args)[2], full);
}

std::u16string Win32RunEntry::refusal(const std::string& folder) {
    const std::wstring program = ownProgram();
    const std::wstring full = fullFolder(folder);
    if (program.empty() || full.empty() || program.find(L'"') != std::wstring::npos)
        return u"The path of the program or of the folder of your texts cannot be told.";
    // The quotes, blanks and option take 14 characters, which leaves 246 for both paths when the
    // folder does not end in a backslash. Exactly 260 still passes.
    if (commandLine(program, full).size() > kMaxRunLine)
        return u"The paths of the program and of the folder of your texts are together too "
               u"long for the command line Windows runs at login.";
    return {};
}

bool Win32RunEntry::write(const std::string& folder) {
    if (!refusal(folder).empty()) return false;
    HKEY key = nullptr;
    // Opens the key, or creates it when the user has none yet.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring line = commandLine(ownProgram(), fullFolder(folder));
    // REG_SZ: Windows expands a REG_EXPAND_SZ value, and a "%" of a path must stay as it is.
    const LONG r =
        RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(line.c_str()),
                       static_cast<DWORD>((line.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool Win32RunEntry::remove() {
    HKEY key = nullptr;
    LONG r = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    // A missing key, like a missing value below, means there is nothing left to remove, and that
    // is success.
    if (r == ERROR_FILE_NOT_FOUND) return true;
    if (r != ERROR_SUCCESS) return false;
    r = RegDeleteValueW(key, kValue);
    RegCloseKey(key);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

} // namespace snipvault::win32
