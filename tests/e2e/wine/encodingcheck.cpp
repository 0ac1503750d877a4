// Runs the store encoding over the system's real code pages and files under Wine: prints one
// "ok"/"fail" line per case and exits non-zero when any case failed.
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Files.h"
#include "storage/TextStore.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

using namespace snipvault;

namespace {

// Raised by check and read once, at the end of main, so a failed case does not stop the ones after
// it.
int failures = 0;

void check(bool ok, const std::string& name) {
    std::printf("%s %s\n", ok ? "ok" : "fail", name.c_str());
    if (!ok) ++failures;
}

// The three-byte UTF-8 mark. It opens the expected files whose text 1252 cannot hold, and is
// absent from the one that stays in 1252.
const std::string kBom = "\xEF\xBB\xBF";
// The marker lines are spelled out here rather than taken from kTextMarker and kLastMarker, so a
// change to what the store writes shows up as a failed case.
const std::string T = "[Begin new text entry]\r\n";
const std::string L = "[Last text on clipboard]\r\n";

struct ExactCase {
    unsigned cp;
    const char* name;
    std::u16string text;
    // No value means the conversion has to refuse the text. An empty string is a different answer:
    // it is the exact result for an empty text.
    std::optional<std::string> bytes;
};

void exactConversions() {
    const ExactCase cases[] = {
        {1252, "1252 holds e-acute, euro and quotes", u"caf\u00e9 \u20ac \u201cq\u201d",
         "caf\xe9 \x80 \x93q\x94"},
        {1252, "1252 has no best fit of Omega to O", u"\u03a9", std::nullopt},
        {1252, "1252 has no best fit of the root sign to v", u"\u221a", std::nullopt},
        {1252, "1252 has no default character for CJK", u"\u4e2d", std::nullopt},
        {1252, "1252 has no emoji", u"\U0001F44D", std::nullopt},
        {1252, "1252 has no lone surrogate", std::u16string(u"a") + char16_t(0xD800), std::nullopt},
        {1252, "an empty text is exact", u"", ""},
        {932, "932 holds Japanese", u"\u65e5\u672c", "\x93\xfa\x96\x7b"},
        {932, "932 has no best fit of e-acute to e", u"\u00e9", std::nullopt},
        {CP_UTF8, "UTF-8 as the code page holds Omega", u"\u03a9", "\xce\xa9"},
        {CP_UTF8, "UTF-8 as the code page has no lone surrogate",
         std::u16string(1, char16_t(0xDC00)), std::nullopt},
    };
    // Two optionals are equal only when both are empty or both hold the same bytes. A best fit
    // such as "O" for Omega therefore fails its case, and so would an empty string returned in
    // place of a refusal.
    for (const auto& c : cases)
        check(win32::Win32CodePage(c.cp).toLegacyExact(c.text) == c.bytes, c.name);
}

struct DecodeCase {
    unsigned cp;
    const char* name;
    std::string bytes;
    std::u16string text;
    bool invalid;
};

void legacyDecoding() {
    // In 932 the byte 0x81 opens a pair, but 0x0D cannot close one. Only the 0x81 becomes U+FFFD
    // and the 0x0D is decoded again as a carriage return, so a damaged character does not swallow
    // a line end. The literal is split before "a" because a hex escape takes in every hex digit
    // after it, which would make it \x0da.
    const DecodeCase cases[] = {
        {1252, "1252 bytes read exactly", "caf\xe9 \x80 \x93q\x94",
         u"caf\u00e9 \u20ac \u201cq\u201d", false},
        {932, "932 bytes read exactly", "\x93\xfa\x96\x7b", u"\u65e5\u672c", false},
        {932, "a 932 lead byte cut off reads as U+FFFD", "\x93\xfa\x93", u"\u65e5\uFFFD", true},
        {932, "a bad trail byte is read again",
         "\x81\x0d"
         "a",
         u"\uFFFD\ra", true},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a true left by a malformed text cannot carry over to the next
        // one.
        bool invalid = false;
        std::u16string text = win32::Win32CodePage(c.cp).fromLegacy(c.bytes, invalid);
        check(text == c.text && invalid == c.invalid, c.name);
    }
}

// Builds a whole store in memory with the text section first and the last-clipboard section
// second, the order the expected files have.
std::string storeOf(const CodePage& codePage, const std::u16string& text) {
    TextStore store(codePage);
    store.writeSection(kTextMarker, text);
    store.writeSection(kLastMarker, u"last");
    return store.takeBytes();
}

struct StoreCase {
    const char* name;
    std::u16string text;
    std::string file; // as written in the system's 1252
};

// Through the real file port: what is written is what the reader gets.
void storesOnDisk(const CodePage& codePage, const std::string& path) {
    win32::Win32Files files;
    const StoreCase cases[] = {
        {"a 1252 store stays 1252", u"caf\u00e9 \u20ac \u201cq\u201d",
         T + "caf\xe9 \x80 \x93q\x94\r\n" + L + "last\r\n"},
        {"Greek, CJK and an emoji make a marked UTF-8 store",
         u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u4e2d \U0001F44D",
         kBom + T +
             "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 \xe4\xb8\xad "
             "\xf0\x9f\x91\x8d\r\n" +
             L + "last\r\n"},
        {"a lone surrogate is written as U+FFFD", std::u16string(u"a") + char16_t(0xD800),
         kBom + T + "a\xef\xbf\xbd\r\n" + L + "last\r\n"},
    };
    for (const auto& c : cases) {
        std::string bytes = storeOf(codePage, c.text);
        bool written = files.replace(path, bytes);
        auto back = files.readOrCreate(path);
        // A failed read is passed on as empty bytes instead of being dereferenced.
        StoreSlots slots = TextStore(codePage).read(back.value_or(""));
        // Half a surrogate pair has no UTF-8 form, so U+FFFD is what must come back. The emoji is
        // not caught by this test, as its last unit is a low surrogate. back() needs a text that
        // is not empty, which each case here has.
        std::u16string expected = c.text.back() == 0xD800 ? u"a\uFFFD" : c.text;
        check(written && bytes == c.file && slots.saved[0] == expected && !slots.unreadable,
              c.name);
    }
    // Valid UTF-8 without the mark. Read as 1252 the bytes C3 A9 would give two characters instead
    // of one e-acute, so the reader has to recognise the encoding from the bytes themselves.
    files.replace(path, T + "caf\xc3\xa9 \xce\xa9\r\n" + L + "x\r\n");
    auto fromLinux = TextStore(codePage).read(files.readOrCreate(path).value_or(""));
    check(fromLinux.saved[0] == u"caf\u00e9 \u03a9",
          "a UTF-8 store of the Linux program reads exactly");
    files.remove(path);
}

} // namespace

int main() {
    win32::Win32CodePage system;
    std::printf("info the system's ANSI code page is %u\n", system.legacyCodePage());
    check(system.legacyCodePage() == GetACP(), "the legacy code page is the system's ANSI one");
    exactConversions();
    legacyDecoding();

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The expected bytes of the disk cases are written in 1252. Under another code page the run
    // counts as failed, so that skipped cases do not pass unnoticed. The temp path already ends in
    // a backslash, so the file name is appended directly.
    if (system.legacyCodePage() == 1252)
        storesOnDisk(system, std::string(temp) + "svlt-encodingcheck.ini");
    else
        check(false, "the suite runs with 1252 as the system's code page");
    return failures == 0 ? 0 : 1;
}
