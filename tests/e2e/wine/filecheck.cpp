// Runs the file port over the real file system under Wine: prints one "ok"/"fail" line per
// case and exits non-zero when any case failed.
#include "platform/win32/Win32FileWatch.h"
#include "platform/win32/Win32Files.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// Reads a whole file, a stamp that changes with every write, and listings and renames as the
// store's conflict copies need them.
void readsStampsAndNames(win32::Win32Files& files, const std::string& dir) {
    const std::string store = dir + "\\svlt.ini";
    write(store, std::string("a\0b", 3));
    check(files.read(store) == std::string("a\0b", 3), "read gives the whole file");
    check(!files.read(dir + "\\none.ini") && !files.exists(dir + "\\none.ini"),
          "read of a missing file fails and creates nothing");
    check(!files.read(dir), "read of a folder fails");

    const auto first = files.stamp(store);
    check(first && first->size == 3 && first->id != 0, "a stamp has the size and the file index");
    check(first && files.stamp(store) == first, "an unchanged file keeps its stamp");
    HANDLE held =
        CreateFileW(widen(store).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    check(files.stamp(store) == first, "a file held open without sharing is stamped");
    CloseHandle(held);
    FILETIME later{};
    HANDLE h = CreateFileW(widen(store).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    GetFileTime(h, nullptr, nullptr, &later);
    later.dwHighDateTime += 1; // some seven minutes on
    SetFileTime(h, nullptr, nullptr, &later);
    CloseHandle(h);
    check(files.stamp(store) != first, "a touch gives another stamp");
    const auto touched = files.stamp(store);
    check(files.replace(store, "abc") && files.stamp(store) != touched,
          "a replacement of the same size gives another stamp");
    check(!files.stamp(dir + "\\none.ini") && !files.stamp(dir), "no stamp without a file");

    const std::string conflict = dir + "\\svlt-conflict-1.ini";
    write(conflict, "theirs");
    check(!files.rename(store, conflict) && files.read(store) == std::string("abc") &&
              files.read(conflict) == std::string("theirs"),
          "rename never replaces a file under the new name");
    const std::string kept = dir + "\\svlt-kept-1.ini";
    check(files.rename(store, kept) && !files.exists(store) &&
              files.read(kept) == std::string("abc"),
          "rename gives the file the new name");
    check(!files.rename(store, kept + ".x"), "rename of a missing file fails");

    write(dir + "\\svlt-conflict-2.iniold", "long extension");
    write(dir + "\\SVLT-CONFLICT-3.INI", "upper case");
    CreateDirectoryW(widen(dir + "\\svlt-conflict-4.ini").c_str(), nullptr);
    auto found = files.matching(dir + "\\", "svlt-conflict-*.ini");
    std::sort(found.begin(), found.end());
    check(found == std::vector<std::string>{dir + "\\SVLT-CONFLICT-3.INI", conflict},
          "matching lists the files of the pattern by their long names, whatever the case");
    SetCurrentDirectoryW(widen(dir).c_str());
    check(files.matching("", "svlt-kept-?.ini") == std::vector<std::string>{"svlt-kept-1.ini"},
          "matching in the current folder gives bare names");
    check(files.matching(dir + "\\none\\", "*").empty(), "a missing folder lists nothing");
    RemoveDirectoryW(widen(dir + "\\svlt-conflict-4.ini").c_str());
    for (const char* name : {"svlt-conflict-1.ini", "svlt-conflict-2.iniold", "SVLT-CONFLICT-3.INI",
                             "svlt-kept-1.ini"})
        DeleteFileW(widen(dir + "\\" + name).c_str());
}

// Runs the watch as the message loop does, until `done` or the time is up.
template <class F> bool waitForWatch(win32::Win32FileWatch& watch, DWORD ms, F done) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end || !watch.event()) return false;
        if (WaitForSingleObject(watch.event(), static_cast<DWORD>(end - now)) == WAIT_OBJECT_0)
            watch.signalled();
    }
    return true;
}

// The store's folder watched: every way a sync tool or another copy changes the store is told,
// a change of another file is not, and nothing signals while nothing changes.
void watchesTheStore(win32::Win32Files& files, const std::string& dir) {
    const std::string store = dir + "\\svlt.ini";
    files.replace(store, "first");
    win32::Win32FileWatch watch;
    int told = 0;
    check(watch.watch(store, [&told] { ++told; }), "the store's folder can be watched");
    check(WaitForSingleObject(watch.event(), 500) == WAIT_TIMEOUT,
          "the watch does not wake while nothing changes");
    write(dir + "\\other.ini", "o");
    files.replace(dir + "\\other.ini", "p");
    check(!waitForWatch(watch, 1000, [&told] { return told > 0; }),
          "a change of another file in the folder is not told");

    struct Way {
        const char* name;
        std::function<void()> change;
    };
    const Way ways[] = {
        {"a write in place", [&] { write(store, "written in place"); }},
        {"the program's own replace", [&] { files.replace(store, "replaced"); }},
        {"a finished copy renamed over it",
         [&] {
             write(dir + "\\svlt.ini.sync", "renamed over");
             MoveFileExW(widen(dir + "\\svlt.ini.sync").c_str(), widen(store).c_str(),
                         MOVEFILE_REPLACE_EXISTING);
         }},
        {"a removal", [&] { DeleteFileW(widen(store).c_str()); }},
        {"a new file", [&] { write(store, "back"); }},
    };
    for (const Way& way : ways) {
        told = 0;
        way.change();
        const bool seen = waitForWatch(watch, 10000, [&told] { return told > 0; });
        check(seen, (std::string(way.name) + " is told").c_str());
    }

    const std::string moved = dir + "\\moved";
    CreateDirectoryW(widen(moved).c_str(), nullptr);
    told = 0;
    check(watch.watch(moved + "\\svlt.ini", [&told] { ++told; }), "a later watch takes a new path");
    write(store, "the old place");
    check(!waitForWatch(watch, 1000, [&told] { return told > 0; }),
          "and the old place is no longer told of");
    write(moved + "\\svlt.ini", "the new place");
    check(waitForWatch(watch, 10000, [&told] { return told > 0; }), "the new place is");
    check(!watch.watch(dir + "\\missing\\svlt.ini", [] {}) && !watch.event(),
          "a missing folder cannot be watched");

    DeleteFileW(widen(moved + "\\svlt.ini").c_str());
    RemoveDirectoryW(widen(moved).c_str());
    DeleteFileW(widen(store).c_str());
    DeleteFileW(widen(dir + "\\other.ini").c_str());
}

} // namespace

int main() {
    win32::Win32Files files;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "svlt-filecheck";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string store = dir + "\\svlt.ini";
    DeleteFileA(store.c_str());

    auto created = files.readOrCreate(store);
    check(created && created->empty() && files.exists(store), "a missing file is created empty");

    check(files.replace(store, std::string("one\r\ntwo\0three\r\n", 16)), "replace succeeds");
    auto back = files.readOrCreate(store);
    check(back && *back == std::string("one\r\ntwo\0three\r\n", 16),
          "replaced bytes read back whole");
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

    SetCurrentDirectoryA(dir.c_str());
    check(files.sameFile("svlt.ini", store), "a relative and a full name are the same file");
    // The store kept in the start folder is named so: the first save moves a file in, every
    // later one replaces it.
    check(files.replace("svlt.ini", "by its bare name") && files.replace("svlt.ini", "and again") &&
              files.readOrCreate(store) == std::string("and again"),
          "a store named relative to the current folder is replaced, not only created");
    write(dir + "\\other.ini", "o");
    check(!files.sameFile("other.ini", store), "two files are not the same");
    check(!files.sameFile("nothing.ini", dir + "\\nothing.ini"),
          "missing files are never the same");

    files.remove(store);
    check(!files.exists(store), "remove deletes the file");
    files.remove(store); // a missing file is ignored

    std::string windows = files.defaultStoreFolder();
    char real[MAX_PATH] = {};
    GetWindowsDirectoryA(real, MAX_PATH);
    check(!windows.empty() && windows.back() != '\\',
          "the Windows directory has no trailing separator");
    check(files.sameFile(windows, real), "a writable Windows directory is used as it is");

    savesAsUsersMeetThem(files, dir);
    readsStampsAndNames(files, dir);
    watchesTheStore(files, dir);

    RemoveDirectoryA((dir + "\\sub.ini").c_str());
    SetFileAttributesA((dir + "\\hidden.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA((dir + "\\hidden.ini").c_str());
    DeleteFileA((dir + "\\other.ini").c_str());
    SetCurrentDirectoryA(temp);
    RemoveDirectoryA(dir.c_str());
    return failures == 0 ? 0 : 1;
}
