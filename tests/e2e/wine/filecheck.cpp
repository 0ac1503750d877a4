// Runs the file port over the real file system under Wine: prints one "ok"/"fail" line per
// case and exits non-zero when any case failed.
#include "platform/win32/Win32Files.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

using namespace snipvault;

namespace {

int failures = 0;

void check(bool ok, const char* name) {
    std::printf("%s %s\n", ok ? "ok" : "fail", name);
    if (!ok) ++failures;
}

// Puts bytes on disk without going through the file port, to set up what the port will meet. An
// existing file is cut to nothing first, and the handle is closed before returning because it
// shares with nobody.
void write(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

// Counts the entries that are not folders, which also leaves out "." and "..". A folder that
// cannot be searched counts as 0.
int filesIn(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    int n = 0;
    if (search == INVALID_HANDLE_VALUE) return 0;
    // The search call has already delivered the first entry, so it is counted before the next one
    // is asked for.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return n;
}

// UTF-16 needs no more units than UTF-8 needs bytes: a two-byte letter becomes one unit, a
// four-byte emoji two. The size plus one therefore has room for the text and its NUL. The count
// returned includes that NUL, hence the minus one.
std::wstring widen(const std::string& utf8) {
    std::wstring out(utf8.size() + 1, L'\0');
    out.resize(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(),
                                                     static_cast<int>(out.size())) -
                                 1));
    return out;
}

// The cases of a save as users meet it: a name outside the code page, a read-only store, a
// scanner holding the file for a moment, the leftover of a save that was cut short.
void savesAsUsersMeetThem(win32::Win32Files& files, const std::string& base) {
    const std::string dir = base + "\\Łódź 中"; // UTF-8, as the file port takes paths
    // The wide call is needed here, as the A functions take names in the code page, which may not
    // hold these letters.
    CreateDirectoryW(widen(dir).c_str(), nullptr);
    const std::string store = dir + "\\svlt.ini";
    check(files.replace(store, "kept") && files.readOrCreate(store) == std::string("kept"),
          "a store in a folder named outside the code page is written and read");
    // Writing and reading through the port would also succeed if both garbled the name in the same
    // way. Asking Windows for the wide name rules that out.
    check(GetFileAttributesW(widen(store).c_str()) != INVALID_FILE_ATTRIBUTES,
          "and lies under that very name");

    // Lies at the store's name plus ".tmp", so the next save must cope with it and leave nothing
    // there.
    write(base + "\\svlt.ini.tmp", "left by a cut save");
    const std::string beside = base + "\\svlt.ini";
    check(files.replace(beside, "after the cut") && !files.exists(base + "\\svlt.ini.tmp"),
          "the leftover of a save that was cut short is gone after the next save");

    SetFileAttributesW(widen(beside).c_str(), FILE_ATTRIBUTE_READONLY);
    check(!files.replace(beside, "over a read-only store"), "a read-only store is not replaced");
    check(files.readOrCreate(beside) == std::string("after the cut"), "and keeps its bytes");
    // Without this the later replacements and the final delete would meet a read-only file.
    SetFileAttributesW(widen(beside).c_str(), FILE_ATTRIBUTE_NORMAL);

    // Share mode 0 keeps others from opening, renaming or deleting the file until this handle is
    // closed.
    HANDLE held =
        CreateFileW(widen(beside).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The thread takes over closing the handle. Meanwhile replace runs on the main thread and
    // meets the lock, so it succeeds only if it keeps trying past the 200 ms.
    std::thread scanner([held] {
        Sleep(200);
        CloseHandle(held);
    });
    // The handle is tested first: had the open failed, nothing would be locked and the replacement
    // would prove nothing.
    check(held != INVALID_HANDLE_VALUE && files.replace(beside, "after the scanner"),
          "a store held open without sharing for 200 ms is replaced once it is let go");
    // A thread object destroyed while still joinable ends the program.
    scanner.join();
    check(files.readOrCreate(beside) == std::string("after the scanner"), "with the new bytes");

    DeleteFileW(widen(beside).c_str());
    DeleteFileW(widen(store).c_str());
    RemoveDirectoryW(widen(dir).c_str());
}

} // namespace

int main() {
    win32::Win32Files files;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "svlt-filecheck";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string store = dir + "\\svlt.ini";
    // A store left by an earlier run would spoil the first case, which needs the file to be
    // missing.
    DeleteFileA(store.c_str());

    auto created = files.readOrCreate(store);
    check(created && created->empty() && files.exists(store), "a missing file is created empty");

    // The length is given because the text holds a NUL: 5 bytes for the first line, 3 for "two", 1
    // for the NUL and 7 for the rest make 16. Without it the string would end after 8.
    check(files.replace(store, std::string("one\r\ntwo\0three\r\n", 16)), "replace succeeds");
    auto back = files.readOrCreate(store);
    check(back && *back == std::string("one\r\ntwo\0three\r\n", 16),
          "replaced bytes read back whole");
    // Has to come before the hidden and other files are added, while the store is the only file in
    // the folder.
    check(filesIn(dir) == 1, "replace leaves no temporary file behind");

    check(!files.replace(dir + "\\missing-folder\\svlt.ini", "x"),
          "replace into a missing folder fails");
    back = files.readOrCreate(store);
    check(back && back->size() == 16, "a failed replace elsewhere leaves the store whole");

    check(files.exists(dir + "\\svlt.*"), "a wildcard pattern finds an ordinary file");
    CreateDirectoryA((dir + "\\sub.ini").c_str(), nullptr);
    check(!files.exists(dir + "\\sub.ini"), "a folder is not a file");
    write(dir + "\\hidden.ini", "h");
    SetFileAttributesA((dir + "\\hidden.ini").c_str(), FILE_ATTRIBUTE_HIDDEN);
    check(!files.exists(dir + "\\hidden.ini"), "a hidden file does not count");
    check(!files.exists(dir + "\\nothing.ini"), "a missing file does not count");

    // From here on bare names resolve in the test folder.
    SetCurrentDirectoryA(dir.c_str());
    check(files.sameFile("svlt.ini", store), "a relative and a full name are the same file");
    // The store kept in the start folder is named so: the first save moves a file in, every
    // later one replaces it.
    check(files.replace("svlt.ini", "by its bare name") && files.replace("svlt.ini", "and again") &&
              files.readOrCreate(store) == std::string("and again"),
          "a store named relative to the current folder is replaced, not only created");
    write(dir + "\\other.ini", "o");
    check(!files.sameFile("other.ini", store), "two files are not the same");
    // Both names lead to the same path, yet the answer is no, because there is no file to compare.
    check(!files.sameFile("nothing.ini", dir + "\\nothing.ini"),
          "missing files are never the same");

    files.remove(store);
    check(!files.exists(store), "remove deletes the file");
    files.remove(store); // a missing file is ignored

    // Compared by identity rather than by spelling, so case or a different form of the path does
    // not matter. It also shows that sameFile accepts folders.
    std::string windows = files.windowsDirectory();
    char real[MAX_PATH] = {};
    GetWindowsDirectoryA(real, MAX_PATH);
    check(!windows.empty() && windows.back() != '\\',
          "the Windows directory has no trailing separator");
    check(files.sameFile(windows, real), "a writable Windows directory is used as it is");

    // Runs after the store was removed and creates svlt.ini anew in the same folder, then deletes
    // it again.
    savesAsUsersMeetThem(files, dir);

    RemoveDirectoryA((dir + "\\sub.ini").c_str());
    SetFileAttributesA((dir + "\\hidden.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA((dir + "\\hidden.ini").c_str());
    DeleteFileA((dir + "\\other.ini").c_str());
    // Windows does not remove a folder that is a process's current one, so the program steps out
    // first. The folder must also be empty by now.
    SetCurrentDirectoryA(temp);
    RemoveDirectoryA(dir.c_str());
    return failures == 0 ? 0 : 1;
}
