#include "platform/win32/Win32Files.h"

// windows.h comes first: the other system headers build on it.
#include <windows.h>

#include <shlobj.h>

#include <algorithm>

namespace snipvault::win32 {

namespace {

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

std::string folderOf(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return ".";
    if (cut == 0 || (cut == 2 && path[1] == ':')) return path.substr(0, cut + 1);
    return path.substr(0, cut);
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

bool ordinaryFile(const WIN32_FIND_DATAA& found) {
    const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                           FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    return (found.dwFileAttributes & excluded) == 0 && found.cFileName[0] != '\0';
}

// Whether this user may create a file in the folder (a protected Windows directory refuses).
bool canCreateFilesIn(const std::string& folder) {
    std::string probe = folder + "\\svlt-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::string localAppData() {
    char path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path))) return path;
    DWORD n = GetEnvironmentVariableA("LOCALAPPDATA", path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(path, n) : std::string();
}

void createFolders(const std::string& path) {
    for (std::size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

} // namespace

std::optional<std::string> Win32Files::readOrCreate(const std::string& path) {
    Handle file(CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    return content;
}

bool Win32Files::replace(const std::string& path, const std::string& bytes) {
    char temp[MAX_PATH + 16] = {};
    if (!GetTempFileNameA(folderOf(path).c_str(), "svt", 0, temp)) return false;
    bool written = false;
    {
        Handle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        written = file.valid() && writeAll(file.get(), bytes);
    }
    if (written &&
        MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temp);
    return false;
}

bool Win32Files::exists(const std::string& pattern) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool any = ordinaryFile(found);
    while (!any && FindNextFileA(search, &found))
        any = ordinaryFile(found);
    FindClose(search);
    return any;
}

std::optional<std::uint64_t> Win32Files::fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

void Win32Files::remove(const std::string& path) {
    DeleteFileA(path.c_str());
}

bool Win32Files::sameFile(const std::string& a, const std::string& b) {
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Backup semantics let a folder be opened too; no access is asked for.
        Handle h(CreateFileA(path.c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return h.valid() && GetFileInformationByHandle(h.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    if (!identity(a, ia) || !identity(b, ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::string Win32Files::windowsDirectory() {
    if (!m_windowsDirectory.empty()) return m_windowsDirectory;
    char buffer[MAX_PATH + 1] = {};
    UINT n = GetWindowsDirectoryA(buffer, MAX_PATH + 1);
    std::string dir = n > 0 && n <= MAX_PATH ? std::string(buffer, n) : std::string("C:\\Windows");
    while (!dir.empty() && dir.back() == '\\')
        dir.pop_back();
    if (!canCreateFilesIn(dir)) {
        std::string base = localAppData();
        std::size_t colon = dir.find(':');
        std::string rest = colon == std::string::npos ? dir : dir.substr(colon + 1);
        if (!base.empty()) {
            dir = base + "\\VirtualStore" + (rest.empty() || rest[0] != '\\' ? "\\" : "") + rest;
            createFolders(dir);
        }
    }
    m_windowsDirectory = dir;
    return dir;
}

} // namespace snipvault::win32
