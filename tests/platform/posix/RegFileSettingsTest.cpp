#include "platform/posix/RegFileSettings.h"

#include "FatFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace snipvault {
namespace {

using test::modeOf;
using test::readFile;
using test::ScopedEnv;
using test::ScopedUmask;
using test::TempFolder;
using test::writeFile;

// The key is passed without its root; in the file it stands below HKEY_CURRENT_USER.
const std::string kKey = "Software\\ovx\\svlt";

class RegFileSettingsTest : public ::testing::Test {
  protected:
    // The order of these members matters: path is built from dir and settings from path, and
    // members are initialised in the order they are declared.
    TempFolder dir;
    std::string path = dir / "ovx/svlt.reg";
    posix::RegFileSettings settings{path};

    // Writes the file without going through settings, which already exists by then, so the next
    // call on it has to notice the new content.
    void prepare(const std::string& content) {
        std::filesystem::create_directories(dir / "ovx");
        writeFile(path, content);
    }
    std::optional<RegValue> get(const std::string& name) { return settings.queryValue(kKey, name); }
    // The result of setValue is dropped here; the test that needs it calls setValue itself.
    void set(const std::string& name, const std::string& data, std::uint32_t type = kRegSz) {
        settings.setValue(kKey, name, type, data);
    }
};

TEST_F(RegFileSettingsTest, FirstWriteCreatesAPrivateRegeditFile) {
    ScopedUmask open(0);
    set("Main X", " 4680");
    set("Keep On Top", "True");
    // The folder did not exist before the first set. The space at the start of " 4680" is part of
    // the value and is kept inside the quotes.
    EXPECT_EQ(readFile(path), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n"
                              "\"Main X\"=\" 4680\"\n\"Keep On Top\"=\"True\"\n");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(dir / "ovx"), 0700u);
    ::chmod(path.c_str(), 0644);
    set("Main X", " 4680"); // no change of value, but the mode is put right
    EXPECT_EQ(modeOf(path), 0600u);
}

// Settings kept on a FAT stick through FUSE, where no mode can be set: values are written and
// read back, and a value set again as it is leaves the file alone, though its mode is not 0600.
TEST(RegFileSettingsOnFat, ValuesAreWrittenWhereModesCannotBeSet) {
    test::FatFolder fat;
    SNIPVAULT_NEED_FAT(fat);
    posix::RegFileSettings settings{fat / "ovx/svlt.reg"};
    ASSERT_TRUE(settings.setValue(kKey, "Main X", kRegSz, " 4680"));
    ASSERT_TRUE(settings.setValue(kKey, "Keep On Top", kRegSz, "True"));
    EXPECT_EQ(settings.queryValue(kKey, "Main X")->data, " 4680");
    struct stat before {};
    ASSERT_EQ(::stat((fat / "ovx/svlt.reg").c_str(), &before), 0);
    ASSERT_NE(before.st_mode & 07777, 0600u);
    ASSERT_TRUE(settings.setValue(kKey, "Main X", kRegSz, " 4680"));
    struct stat after {};
    ASSERT_EQ(::stat((fat / "ovx/svlt.reg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a value set as it was rewrote the file";
    EXPECT_EQ(readFile(fat / "ovx/svlt.reg"),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n"
              "\"Main X\"=\" 4680\"\n\"Keep On Top\"=\"True\"\n");
}

TEST_F(RegFileSettingsTest, ValuesComeBackWithTheirTypes) {
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string data;
        const char* line;
    };
    // A string is written in quotes as long as it fits on one line, with a backslash before each
    // quote and backslash. A NUL or a line break cannot stand there, so the value becomes hex(1),
    // with the type number in brackets. A dword is four bytes, lowest first: 2a 00 00 00 is
    // written as 0000002a. The value without a name is written as "@".
    const Case cases[] = {
        {"plain", kRegSz, "True", "\"plain\"=\"True\""},
        {"empty", kRegSz, "", "\"empty\"=\"\""},
        {"quote \"and\\ backslash", kRegSz, "C:\\dir \"x\"\\",
         "\"quote \\\"and\\\\ backslash\"=\"C:\\\\dir \\\"x\\\"\\\\\""},
        {"embedded NUL", kRegSz, std::string("a\0b", 3), "\"embedded NUL\"=hex(1):61,00,62"},
        {"line break", kRegSz, "a\r\nb", "\"line break\"=hex(1):61,0d,0a,62"},
        {"UTF-8", kRegSz, "caf\xc3\xa9 \xf0\x9f\x91\x8d",
         "\"UTF-8\"=\"caf\xc3\xa9 \xf0\x9f\x91\x8d\""},
        {"number", kRegDword, std::string("\x2a\0\0\0", 4), "\"number\"=dword:0000002a"},
        {"expandable", kRegExpandSz, std::string("T\0", 2), "\"expandable\"=hex(2):54,00"},
        {"binary", kRegBinary, "\xff\x01", "\"binary\"=hex:ff,01"},
        {"multi", 7, "", "\"multi\"=hex(7):"},
        {"", kRegSz, "default", "@=\"default\""},
    };
    // All values are set before the first is read, so each one also has to outlast the writes that
    // follow it.
    for (const auto& c : cases)
        set(c.name, c.data, c.type);
    std::string file = readFile(path);
    for (const auto& c : cases) {
        EXPECT_NE(file.find(std::string(c.line) + "\n"), std::string::npos) << c.line;
        auto v = get(c.name);
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(v->type, c.type) << c.name;
        EXPECT_EQ(v->data, c.data) << c.name;
    }
}

TEST_F(RegFileSettingsTest, ChangeKeepsEverythingElseByteForByte) {
    // The text holds what a careless edit would damage: the same value name under another key, a
    // comment, a hex value running over two lines, a name in other letter case and a further key
    // after ours, all with CR LF line ends.
    const std::string before =
        "REGEDIT4\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Main X\"=\"other key\"\r\n; a comment\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n"
        "\"Main Y\"=\" 10\"\r\n"
        "\"Blob\"=hex:01,02,\\\r\n  03,04\r\n"
        "\"MAIN X\"=\" 1\"\r\n"
        "\"Tail\"=dword:00000001\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Other]\r\n\"x\"=\"y\"\r\n";
    prepare(before);
    // Names are found whatever their letter case, and the continued line belongs to the value,
    // which gives four bytes.
    auto blob = get("blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->data, "\x01\x02\x03\x04");
    set("Main X", " 4680");
    set("New", "n");
    std::string after = before;
    // The 13 characters are the whole old definition, quotes included. It is replaced where it
    // stands, and the name takes the spelling of the caller.
    after.replace(after.find("\"MAIN X\"=\" 1\""), 13, "\"Main X\"=\" 4680\"");
    // A new value goes after the last one of its key and before the blank line: the 2 steps over
    // the CR LF that ends the "Tail" line. It takes over the CR LF of the file.
    after.insert(after.find("\r\n\r\n[HKEY_LOCAL") + 2, "\"New\"=\"n\"\r\n");
    EXPECT_EQ(readFile(path), after);
    EXPECT_EQ(get("Main X")->data, " 4680");
    set("Blob", "b");
    EXPECT_EQ(get("Blob")->data, "b");
    // The old value took two lines. If only the first were replaced, the continuation would stay
    // behind as a stray line.
    EXPECT_EQ(readFile(path).find("03,04"), std::string::npos);
}

TEST_F(RegFileSettingsTest, EveryReadSeesTheFileAsItIsNow) {
    set("Keep On Top", "True");
    // The names of the keys are matched without regard to letter case, as the value names are.
    prepare("REGEDIT4\n\n[hkey_current_user\\software\\OVX\\svlt]\n\"keep on top\"=\"False\"\n");
    EXPECT_EQ(get("Keep On Top")->data, "False");
    std::filesystem::remove(path);
    // With the file gone the value is gone too: nothing remembered from earlier reads may answer.
    EXPECT_EQ(get("Keep On Top"), std::nullopt);
}

// A save sets every value in turn; another program's edit of the file, made just after our last
// look or long after it, is never overwritten by what that look saw.
TEST_F(RegFileSettingsTest, AnEditByAnotherProgramBetweenChangesIsKept) {
    // The edit changes neither the length nor the identity of the file, so a check of size or
    // inode alone would miss it.
    auto editInPlace = [this] {
        std::string text = readFile(path);
        text.replace(text.find("\" 1\""), 4, "\" 9\""); // same size, same file
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    };
    // Right after a look, the file's time may still be the same as before the edit; long after it,
    // the time differs but the remembered text is old. Both must end in a fresh read.
    for (bool lookLongBefore : {false, true}) {
        SCOPED_TRACE(lookLongBefore ? "edited long after our last look" : "edited just after it");
        std::filesystem::remove(path);
        set("Main X", " 1");
        if (lookLongBefore)
            std::this_thread::sleep_for(std::chrono::seconds(3)); // past the file times' grain
        set("Main X", " 1");                                      // a look that changes nothing
        editInPlace();
        set("Keep On Top", "True");
        EXPECT_EQ(get("Main X")->data, " 9");
    }
}

TEST_F(RegFileSettingsTest, BrokenLinesAreNoValuesAndStayInTheFile) {
    // Each line is broken in its own way, apart from the last two: they are well formed but follow
    // a header without its closing bracket, so they do not count as values of the key above it.
    const std::string before = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n"
                               "\"unterminated=\"x\"\n"
                               "garbage line\n"
                               "\"bad dword\"=dword:zz\n"
                               "\"bad hex\"=hex:1,xyz\n"
                               "\"trailing\"=\"a\" junk\n"
                               "\"deleted\"=-\n"
                               "\"unknown\"=blob:00\n"
                               "\"cut hex\"=hex(2):41,\\\n"
                               "[HKEY_CURRENT_USER\\Software\\ovx\\svlt\n"
                               "\"after broken header\"=\"x\"\n"
                               "\"good\"=\"yes\"\n";
    prepare(before);
    for (const char* name : {"unterminated", "bad dword", "bad hex", "trailing", "deleted",
                             "unknown", "cut hex", "after broken header", "good"})
        EXPECT_EQ(get(name), std::nullopt) << name;
    set("Main X", " 1");
    // Where the new line goes is left open here. It is taken out again, and the rest has to equal
    // the old text byte for byte.
    std::string after = readFile(path);
    const std::string added = "\"Main X\"=\" 1\"\n";
    ASSERT_NE(after.find(added), std::string::npos);
    after.erase(after.find(added), added.size());
    EXPECT_EQ(after, before);
    EXPECT_EQ(get("Main X")->data, " 1");
}

TEST_F(RegFileSettingsTest, LastDefinitionWins) {
    // The same key appears twice, each time with a value "v".
    prepare("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n\"v\"=\"first\"\n"
            "\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n\"v\"=\"second\"\n");
    EXPECT_EQ(get("v")->data, "second");
    set("v", "third");
    // The change has to reach the definition that counts. If only the first were changed, "second"
    // would still win.
    EXPECT_EQ(get("v")->data, "third");
}

// A save's changes kept as one leave the bytes and the mode the changes one by one leave, and a
// save that changes nothing leaves the file itself alone.
TEST_F(RegFileSettingsTest, ChangesKeptAsOneWriteTheSameFile) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        mode_t mode;
    };
    const Case cases[] = {
        {"no file yet", std::nullopt, 0600},
        {"CR LF, other keys",
         "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"a\"=\"b\"\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\r\n\"Main X\"=\" 1\"\r\n; note\r\n",
         0600},
        {"no last line end, a loose mode",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n\"Keep On Top\"=\"True\"", 0644},
    };
    // "Main X" comes twice, so the later " 20" has to win within one batch too. A name with a line
    // break cannot stand on one line; whatever setValue answers for it, both stores must answer
    // the same and keep the other values.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"Main X", " 4680"}, {"Keep On Top", "True"}, {"bad\nname", "x"},
        {"Main Y", " 10"},   {"Main X", " 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores start from equal bytes and modes in folders of their own, and the one that
        // writes after each change is the yardstick for the other.
        TempFolder a, b;
        posix::RegFileSettings oneByOne(a / "s.reg"), asOne(b / "s.reg");
        if (c.before) {
            writeFile(a / "s.reg", *c.before);
            writeFile(b / "s.reg", *c.before);
            ::chmod((a / "s.reg").c_str(), c.mode);
            ::chmod((b / "s.reg").c_str(), c.mode);
        }
        asOne.beginChanges();
        // The results are compared change by change, so a caller learns of a refused value at once
        // and not only from endChanges.
        for (const auto& [name, data] : values)
            EXPECT_EQ(asOne.setValue(kKey, name, kRegSz, data),
                      oneByOne.setValue(kKey, name, kRegSz, data))
                << name;
        EXPECT_TRUE(asOne.endChanges());
        EXPECT_EQ(readFile(b / "s.reg"), readFile(a / "s.reg"));
        EXPECT_EQ(modeOf(b / "s.reg"), modeOf(a / "s.reg"));

        // A file replaced by a new one under the same name normally gets another inode, so an
        // unchanged number shows that no replacement took place.
        struct stat before {};
        ::stat((b / "s.reg").c_str(), &before);
        asOne.beginChanges();
        // Each value is set to what the open batch itself reports, so nothing differs in the end.
        // Reading data without a check relies on all three names having been stored above.
        for (const char* name : {"Keep On Top", "Main Y", "Main X"})
            asOne.setValue(kKey, name, kRegSz, asOne.queryValue(kKey, name)->data);
        EXPECT_TRUE(asOne.endChanges());
        struct stat after {};
        ::stat((b / "s.reg").c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << "nothing changed: not written";
    }
}

TEST_F(RegFileSettingsTest, UnreadableFileIsNotReplaced) {
    std::filesystem::create_directories(path); // a folder where the file should be
    set("Main X", " 1");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(get("Main X"), std::nullopt);
}

TEST_F(RegFileSettingsTest, DefaultPathFollowsTheConfigFolder) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
        EXPECT_EQ(posix::RegFileSettings().path(), dir / "config/ovx/svlt.reg");
    }
    // With no config folder given, the path falls back to .config under HOME.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", (dir / "home").c_str());
    posix::RegFileSettings fromHome;
    EXPECT_EQ(fromHome.path(), dir / "home/.config/ovx/svlt.reg");
    ScopedUmask open(0);
    // Three levels are missing at this point, and this one call creates them; those below HOME
    // must be private in spite of the open umask.
    fromHome.setValue(kKey, "v", kRegSz, "x");
    EXPECT_EQ(modeOf(dir / "home/.config"), 0700u);
    EXPECT_EQ(modeOf(dir / "home/.config/ovx"), 0700u);
}

// A settings file far larger than the program's values (a megabyte of them, or a sparse
// terabyte) is neither read nor written over.
TEST_F(RegFileSettingsTest, AFileFarTooLargeIsLeftAsItIs) {
    // The smaller size is 1048577 bytes, one more than a megabyte, so a limit that lets a full
    // megabyte and one byte through would fail here.
    for (const std::uint64_t size : {(std::uint64_t{1} << 20) + 1, std::uint64_t{1} << 40}) {
        prepare("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n\"Main X\"=\" 1\"\n");
        // The text stays at the start of the file and the rest reads as NUL bytes. "Main X" is
        // therefore still there, and the missing value below is due to the size alone.
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
        // This is how a caller can tell a file that was left unread from one that lacks the value.
        EXPECT_TRUE(settings.tooLarge());
        EXPECT_EQ(get("Main X"), std::nullopt);
        set("Main X", " 2");
        // An unchanged size shows that set did not write a new file, and the first eight bytes
        // show that the old text was not overwritten in place.
        EXPECT_EQ(std::filesystem::file_size(path), size);
        std::string head(8, '\0');
        std::ifstream(path, std::ios::binary).read(head.data(), 8);
        EXPECT_EQ(head, "REGEDIT4");
    }
}

} // namespace
} // namespace snipvault
