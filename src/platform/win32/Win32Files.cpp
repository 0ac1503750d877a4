#include "platform/win32/Win32Files.h"

#include "platform/win32/WideText.h"

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace snipvault::win32 {

namespace {

// A scanner, the indexer or a backup tool holds a file open for a moment; a save or a read waits
// for that instead of failing at once.
constexpr int kTries = 10;
constexpr DWORD kPause = 50;
// Others may read, write, rename or delete the file while the program looks at it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
  public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() {
        if (valid()) CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_h != INVALID_HANDLE_VALUE && m_h != nullptr; }
    HANDLE get() const { return m_h; }

  private:
    HANDLE m_h;
};

bool heldElsewhere(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED: // a file open without delete sharing, or being deleted
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return true;
    default:
        return false;
    }
}

// Runs `attempt` until it succeeds, or fails for another reason than a file held elsewhere.
template <class F> bool withRetries(F attempt) {
    for (int i = 1;; ++i) {
        if (attempt()) return true;
        if (i == kTries || !heldElsewhere(GetLastError())) return false;
        Sleep(kPause);
    }
}

HANDLE openWithRetries(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flags) {
    HANDLE h = INVALID_HANDLE_VALUE;
    withRetries([&] {
        h = CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    return h;
}

// The rest of the file; nullopt when a read fails part way (a region another program locked,
// an I/O error), so that part of a file is never taken for the whole.
std::optional<std::string> readAll(HANDLE file) {
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
        if (got == 0) return content;
        content.append(buffer, got);
    }
}

bool writeAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return FlushFileBuffers(file) != 0;
}

// The port's path as the system's full name, taken from the current folder when relative. Some
// calls do not take a bare file name: Wine's ReplaceFileW refuses "svlt.ini" with
// ERROR_DIRECTORY while it replaces ".\svlt.ini" or the full name. Empty when there is no name.
std::wstring fullPath(const std::string& path) {
    const std::wstring given = fromUtf8(path);
    if (given.empty()) return {};
    DWORD n = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (n == 0) return given;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(given.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return given;
    full.resize(n);
    return full;
}

DWORD attributesOf(const std::wstring& path) {
    return GetFileAttributesW(path.c_str());
}

bool isFile(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ordinaryFile(const WIN32_FIND_DATAW& found) {
    const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                           FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    return (found.dwFileAttributes & excluded) == 0 && found.cFileName[0] != L'\0';
}

bool sameUnit(wchar_t a, wchar_t b) {
    return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// Whether the name matches the pattern: "*" any run of characters, "?" one, the rest without
// regard to case.
bool namesMatch(const std::wstring& name, const std::wstring& pattern) {
    std::size_t n = 0, p = 0;
    std::size_t star = std::wstring::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || sameUnit(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

// Whether this user may create a file in the folder (a protected Windows directory refuses).
bool canCreateFilesIn(const std::wstring& folder) {
    std::wstring probe =
        folder + L"\\svlt-probe-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::wstring localAppData() {
    PWSTR path = nullptr;
    std::wstring out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path)
        out = path;
    CoTaskMemFree(path);
    return out;
}

std::wstring realWindowsDirectory() {
    UINT n = GetWindowsDirectoryW(nullptr, 0);
    std::wstring dir(n > 0 ? n : 1, L'\0');
    n = GetWindowsDirectoryW(dir.data(), static_cast<UINT>(dir.size()));
    dir.resize(n < dir.size() ? n : 0);
    if (dir.empty()) dir = L"C:\\Windows";
    while (!dir.empty() && dir.back() == L'\\')
        dir.pop_back();
    return dir;
}

std::wstring virtualStoreOf(const std::wstring& windows) {
    std::wstring base = localAppData();
    if (base.empty()) return {};
    std::size_t colon = windows.find(L':');
    std::wstring rest = colon == std::wstring::npos ? windows : windows.substr(colon + 1);
    return base + L"\\VirtualStore" + (rest.empty() || rest[0] != L'\\' ? L"\\" : L"") + rest;
}

void createFolders(const std::wstring& path) {
    for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos;
         at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

bool lastWritten(const std::wstring& path, FILETIME& when) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    when = data.ftLastWriteTime;
    return true;
}

// The other folder's copy of the file replaces ours when it is newer (or ours is missing).
void carryNewer(const std::wstring& from, const std::wstring& to) {
    FILETIME theirs{}, ours{};
    if (!lastWritten(from, theirs)) return;
    if (lastWritten(to, ours) && CompareFileTime(&theirs, &ours) <= 0) return;
    CopyFileW(from.c_str(), to.c_str(), FALSE);
}

} // namespace

std::string historyFilePath() {
    const std::wstring local = localAppData();
    if (local.empty()) return {};
    return toUtf8(local + L"\\Snipvault\\history.sqlite3");
}

std::optional<std::string> Win32Files::readOrCreate(const std::string& path) {
    Handle file(openWithRetries(fullPath(path), GENERIC_READ, kShareAll, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL));
    if (!file.valid()) return std::nullopt;
    return readAll(file.get());
}

std::optional<std::string> Win32Files::read(const std::string& path) {
    const std::wstring full = fullPath(path);
    // A folder would be refused as access denied, which is waited for as a file held elsewhere.
    if (!isFile(attributesOf(full))) return std::nullopt;
    Handle file(openWithRetries(full, GENERIC_READ, kShareAll, OPEN_EXISTING, 0));
    if (!file.valid()) return std::nullopt;
    return readAll(file.get());
}

std::optional<FileStamp> Win32Files::stamp(const std::string& path) {
    const std::wstring full = fullPath(path);
    if (!isFile(attributesOf(full))) return std::nullopt;
    // No access asked for: the stamp of a file another program holds open is still told.
    Handle file(openWithRetries(full, 0, kShareAll, OPEN_EXISTING, 0));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    const auto wide = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    return FileStamp{wide(info.nFileSizeHigh, info.nFileSizeLow),
                     static_cast<std::int64_t>(wide(info.ftLastWriteTime.dwHighDateTime,
                                                    info.ftLastWriteTime.dwLowDateTime)),
                     info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow)};
}

// The new bytes go to "<name>.tmp" beside the file, are flushed, and then take the file's place:
// ReplaceFileW keeps the old file's attributes and permissions; a first save moves the file in.
// A leftover of a save that was cut short has that same name and is simply written over.
bool Win32Files::replace(const std::string& path, const std::string& bytes) {
    const std::wstring target = fullPath(path);
    if (target.empty()) return false;
    // Windows refuses to replace a read-only file; say so at once instead of trying.
    const DWORD attributes = attributesOf(target);
    if (isFile(attributes) && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    const std::wstring temp = target + L".tmp";
    bool written = false;
    {
        Handle file(openWithRetries(temp, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
        written = file.valid() && writeAll(file.get(), bytes);
    }
    const bool done =
        written && withRetries([&] {
            // A ReplaceFileW that could not move the new file in has removed the old one: the next
            // try then moves it in.
            if (isFile(attributesOf(target)))
                return ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
            return MoveFileExW(temp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
    if (!done) DeleteFileW(temp.c_str());
    return done;
}

bool Win32Files::exists(const std::string& pattern) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(fullPath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool any = ordinaryFile(found);
    while (!any && FindNextFileW(search, &found))
        any = ordinaryFile(found);
    FindClose(search);
    return any;
}

std::optional<std::uint64_t> Win32Files::fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(fullPath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

void Win32Files::remove(const std::string& path) {
    DeleteFileW(fullPath(path).c_str());
}

bool Win32Files::rename(const std::string& from, const std::string& to) {
    const std::wstring source = fullPath(from), target = fullPath(to);
    if (target.empty() || !isFile(attributesOf(source))) return false;
    // A taken name fails with ERROR_ALREADY_EXISTS, which is not waited for.
    return withRetries([&] { return MoveFileExW(source.c_str(), target.c_str(), 0) != 0; });
}

std::vector<std::string> Win32Files::matching(const std::string& folder,
                                              const std::string& pattern) {
    std::vector<std::string> found;
    const std::wstring wanted = fromUtf8(pattern);
    if (wanted.empty()) return found;
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW(fullPath(folder + pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (ordinaryFile(entry) && namesMatch(entry.cFileName, wanted))
            found.push_back(folder + toUtf8(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

bool Win32Files::sameFile(const std::string& a, const std::string& b) {
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Backup semantics let a folder be opened too; no access is asked for.
        Handle h(CreateFileW(fullPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return h.valid() && GetFileInformationByHandle(h.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    if (!identity(a, ia) || !identity(b, ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::string Win32Files::defaultStoreFolder() {
    if (!m_defaultStoreFolder.empty()) return m_defaultStoreFolder;
    const std::wstring real = realWindowsDirectory();
    std::wstring ours = real, other = virtualStoreOf(real);
    if (!canCreateFilesIn(real) && !other.empty()) {
        std::swap(ours, other);
        createFolders(ours);
    }
    if (!m_carriedName.empty() && !other.empty()) {
        const std::wstring name = fromUtf8(m_carriedName);
        carryNewer(other + L"\\" + name, ours + L"\\" + name);
    }
    m_defaultStoreFolder = toUtf8(ours);
    return m_defaultStoreFolder;
}

} // namespace snipvault::win32
