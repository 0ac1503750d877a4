#include "platform/win32/Win32FileWatch.h"

#include "platform/win32/WideText.h"

#include <cstddef>

namespace snipvault::win32 {

namespace {

// A sync tool writes the file in place or renames a finished copy over it; a removal matters
// too, so a file that comes back is read again. Attribute and access changes do not.
constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
// In DWORDs, as the records are aligned; a burst beyond it is told as one change.
constexpr DWORD kBufferWords = 4096;

std::wstring fullName(const std::wstring& path) {
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return {};
    full.resize(n);
    return full;
}

bool sameName(const wchar_t* a, std::size_t length, const std::wstring& b) {
    return CompareStringOrdinal(a, static_cast<int>(length), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

} // namespace

Win32FileWatch::Win32FileWatch()
    : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_buffer(std::make_unique<DWORD[]>(kBufferWords)) {}

Win32FileWatch::~Win32FileWatch() {
    stop();
    if (m_event) CloseHandle(m_event);
}

bool Win32FileWatch::watch(const std::string& path, std::function<void()> changed) {
    stop();
    const std::wstring full = fullName(fromUtf8(path));
    const std::size_t slash = full.find_last_of(L"\\/");
    if (!m_event || slash == std::wstring::npos || slash + 1 == full.size()) return false;
    m_name = full.substr(slash + 1);
    HANDLE folder =
        CreateFileW(full.substr(0, slash + 1).c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    m_folder = folder;
    m_changed = std::move(changed);
    if (arm()) return true;
    stop();
    return false;
}

bool Win32FileWatch::arm() {
    ResetEvent(m_event);
    m_overlapped = OVERLAPPED{};
    m_overlapped.hEvent = m_event;
    return ReadDirectoryChangesW(m_folder, m_buffer.get(), kBufferWords * sizeof(DWORD), FALSE,
                                 kChanges, nullptr, &m_overlapped, nullptr) != 0;
}

void Win32FileWatch::stop() {
    if (!m_folder) return;
    // The pending read must be over before its buffer may go.
    DWORD ignored = 0;
    if (CancelIoEx(m_folder, &m_overlapped))
        GetOverlappedResult(m_folder, &m_overlapped, &ignored, TRUE);
    CloseHandle(m_folder);
    m_folder = nullptr;
    m_changed = nullptr;
    ResetEvent(m_event);
}

void Win32FileWatch::signalled() {
    if (!m_folder) return;
    DWORD bytes = 0;
    if (!GetOverlappedResult(m_folder, &m_overlapped, &bytes, FALSE)) {
        const DWORD error = GetLastError();
        if (error == ERROR_IO_INCOMPLETE) return;
        if (error != ERROR_NOTIFY_ENUM_DIR) {
            // The folder went away or cannot be watched any more: one last word, then no watch,
            // so a failure that repeats never keeps the loop awake. Saves still read the file.
            std::function<void()> changed = m_changed;
            stop();
            if (changed) changed();
            return;
        }
        bytes = 0;
    }
    // No records: more changes than the buffer holds, the watched name perhaps among them.
    bool ours = bytes == 0;
    const auto* base = reinterpret_cast<const BYTE*>(m_buffer.get());
    for (DWORD at = 0; !ours && at + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(base + at);
        const std::size_t length = record->FileNameLength / sizeof(wchar_t);
        if (at + offsetof(FILE_NOTIFY_INFORMATION, FileName) + record->FileNameLength > bytes)
            break;
        ours = sameName(record->FileName, length, m_name);
        if (record->NextEntryOffset == 0) break;
        at += record->NextEntryOffset;
    }
    // Watching goes on before the caller runs, so a change made meanwhile is not missed; the
    // caller may watch another path, which ends this watch and its handler.
    std::function<void()> changed = m_changed;
    if (!arm()) stop();
    if (ours && changed) changed();
}

} // namespace snipvault::win32
