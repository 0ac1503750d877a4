// Runs the settings store over the real registry: prints one "ok"/"fail" line per case and
// exits non-zero when any case failed.
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32RunEntry.h"
#include "storage/Registry.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

using namespace snipvault;

namespace {

// The same key in the two forms the calls take: narrow for the A functions, UTF-16 for Registry.
// storedUnits and storedText spell it out once more as wide literals, so all of them have to
// change together.
constexpr char kKey[] = "Software\\ovx\\svlt-regcheck";
constexpr char16_t kKey16[] = u"Software\\ovx\\svlt-regcheck";
// A text that no case stores, so getting it back means the value counted as absent, while an empty
// result means it was found empty.
const std::u16string kDefault = u"<default>";

int failures = 0;

void check(bool ok, const char* name) {
    std::printf("%s %s\n", ok ? "ok" : "fail", name);
    if (!ok) ++failures;
}

// Writes a value behind the settings store's back, creating the key if needed. The size is that of
// the bytes given, so a closing NUL is stored only when the caller includes it. For string types
// the A function converts from the system's code page to UTF-16.
void rawSet(const char* name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key);
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

// The stored size in UTF-16 units, as the registry keeps strings.
DWORD storedUnits(const wchar_t* name) {
    HKEY key = nullptr;
    DWORD size = 0, type = 0;
    RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\ovx\\svlt-regcheck", &key);
    // With no buffer the call reports only the size in bytes, which is halved below.
    RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    return size / sizeof(wchar_t);
}

// The value's text as other programs see it through the W functions, up to its NUL.
std::u16string storedText(const wchar_t* name) {
    HKEY key = nullptr;
    DWORD size = 0, type = 0;
    RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\ovx\\svlt-regcheck", &key);
    RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    // The first query gives the size, the second fills a buffer of that size.
    std::u16string text(size / sizeof(wchar_t), u'\0');
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(key);
    // A value stored without a NUL is returned whole, since a failed find gives a length past the
    // end.
    return text.substr(0, text.find(u'\0'));
}

} // namespace

int main() {
    win32::Win32CodePage codePage;
    win32::Win32Registry backend;
    Registry registry(backend, codePage);
    // Clears what an interrupted run may have left, so the missing values really are missing.
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);

    rawSet("Empty", REG_SZ, "");
    check(registry.RegGetString(kKey16, u"Empty", kDefault).empty(),
          "empty REG_SZ reads as empty text");

    rawSet("Expand", REG_EXPAND_SZ, std::string("True\0", 5));
    check(registry.RegGetString(kKey16, u"Expand", kDefault) == kDefault,
          "REG_EXPAND_SZ True reads as absent");

    // The number 42 in little-endian order. The explicit length keeps the three zero bytes, at
    // which a plain literal would end.
    rawSet("Number", REG_DWORD, std::string("\x2a\0\0\0", 4));
    check(registry.RegGetString(kKey16, u"Number", kDefault) == kDefault,
          "REG_DWORD reads as absent");

    // All five bytes are stored, but the reader has to stop at the NUL after "ab".
    rawSet("Nul", REG_SZ, std::string("ab\0cd", 5));
    check(registry.RegGetString(kKey16, u"Nul", kDefault) == u"ab", "embedded NUL cuts the text");

    check(registry.RegGetString(u"Software\\ovx\\svlt-missing-key", u"Main X", kDefault) ==
              kDefault,
          "missing key gives the default");
    check(registry.RegGetString(kKey16, u"Missing", kDefault) == kDefault,
          "missing value gives the default");

    registry.RegSetString(kKey16, u"Round", u"Hello w\u00f6rld");
    check(registry.RegGetString(kKey16, u"Round", kDefault) == u"Hello w\u00f6rld",
          "a written text reads back whole");

    const std::u16string wide = u"\u039a\u03b1\u03bb\u03b7 \u4e2d \U0001F44D \u03a9\u221a";
    registry.RegSetString(kKey16, u"Wide", wide);
    // Reading back through the same class would also succeed with an encoding of its own.
    // storedText looks at the value as another program would.
    check(registry.RegGetString(kKey16, u"Wide", kDefault) == wide && storedText(L"Wide") == wide,
          "Greek, CJK and an emoji are stored as UTF-16 and read back whole");

    // The expected text holds where the system's code page has e-acute at 0xE9 and the euro at
    // 0x80, as 1252 does.
    rawSet("Ansi", REG_SZ, "caf\xe9 \x80");
    check(registry.RegGetString(kKey16, u"Ansi", kDefault) == u"caf\u00e9 \u20ac",
          "a value an earlier version wrote in the code page reads exactly");

    registry.RegSetString(kKey16, u"Lone", std::u16string(u"a") + char16_t(0xD800));
    check(registry.RegGetString(kKey16, u"Lone", kDefault) == u"a\uFFFD",
          "a lone surrogate is stored as U+FFFD");

    registry.RegSetString(kKey16, u"Blank", u"");
    // A size of zero could also come from a value that was never written. The second half rules
    // that out, as a missing value would read as the default.
    check(storedUnits(L"Blank") == 0 && registry.RegGetString(kKey16, u"Blank", kDefault).empty(),
          "writing an empty text stores an empty value");

    // Neither "new" nor "deeper" exists yet, so two levels have to be created by one write.
    registry.RegSetString(u"Software\\ovx\\svlt-regcheck\\new\\deeper", u"Made", u"T");
    check(registry.RegGetString(u"Software\\ovx\\svlt-regcheck\\new\\deeper", u"Made", kDefault) ==
              u"T",
          "writing creates the missing keys");

    // Takes the subkeys made just above with it.
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);

    // The login entry's command line: Windows splits it back into exactly the program and the
    // folder, whatever backslashes, blanks, quotes or "%" the folder holds.
    using snipvault::win32::Win32RunEntry;
    const std::wstring program = L"C:\\Program Files\\100% ok\\snipvault.exe";
    for (const wchar_t* folder :
         {L"C:\\", L"C:\\My Texts", L"\\\\server\\share\\a b\\", L"C:\\%PATH%\\100%", L"C:\\a\\\\b",
          L"C:\\odd \"quote\\\" end\\", L"C:\\caf\u00e9"}) {
        const std::wstring line = Win32RunEntry::commandLine(program, folder);
        int count = 0;
        LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
        // A count of exactly 3 shows that no blank split an argument. The result is null when the
        // split fails, so it is tested before use.
        const bool same = argv && count == 3 && program == argv[0] &&
                          std::wstring(L"--folder") == argv[1] && std::wstring(folder) == argv[2];
        // The array and its strings are one block, so a single call frees them.
        if (argv) LocalFree(argv);
        check(same, "a login command line splits back into the program and its folder");
    }
    Win32RunEntry entry;
    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    // The empty folder name stands for the current folder. The order matters: the entry has to be
    // written before it can be read back, and the cases below build on it.
    check(entry.refusal("").empty() && entry.write("") && entry.startsIn("") && entry.enabled(),
          "the login entry for the current folder is written and reads back");
    check(!entry.startsIn("C:\\elsewhere"), "an entry names one folder");
    // 300 letters alone exceed the 260 characters Windows allows a Run command. The last part
    // checks that the entry written above is still there, so a refused write must not clear or cut
    // it.
    check(!entry.refusal(std::string(300, 'x')).empty() && !entry.write(std::string(300, 'x')) &&
              entry.startsIn(""),
          "a command line longer than Windows starts at login is refused and changes nothing");
    // The second removal finds nothing and still has to report success. This also leaves no login
    // entry behind after the run.
    check(entry.remove() && !entry.enabled() && entry.remove(),
          "the login entry is removed, twice without a failure");
    return failures == 0 ? 0 : 1;
}
