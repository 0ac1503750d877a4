#include "storage/Storage.h"

#include "platform/fake/FakePlatform.h"
#include "storage/Registry.h"
#include "storage/StorageLocation.h"
#include "ui/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace snipvault {
namespace {

using fake::u16;

const std::string kKey = "Software\\ovx\\svlt";
const std::string kWinStore = "C:\\WINDOWS\\svlt.ini";
const std::string kWinPrefs = "C:\\WINDOWS\\svltprefs.ini";
// An empty store folder means the current directory, so a store saved under its bare name turns up
// at this path in the fake.
const std::string kHereStore = "C:\\HOME\\svlt.ini";
const std::string kHerePrefs = "C:\\HOME\\svltprefs.ini";

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Ten texts, seven recent entries and the last clipboard text make eighteen markers, each followed
// by an empty line for its empty text.
const std::string kEmptyStore = repeat("[Begin new text entry]\r\n\r\n", 10) +
                                repeat("[Begin new recent entry]\r\n\r\n", 7) +
                                "[Last text on clipboard]\r\n\r\n";

// The storage parts on a platform: sv loaded, no other subsystem wired.
struct StorageParts {
    explicit StorageParts(fake::FakePlatform& p)
        : forms(p.desktop), registry(p.settings, p.codePage), location(p.files, p.codePage),
          storage(p.files, p.codePage, registry, forms, location) {
        forms.loadSv();
    }
    SvForm& sv() { return forms.sv(); }

    // Members are built in the order declared here, and storage takes the other three, so it must
    // stay last.
    Forms forms;
    Registry registry;
    StorageLocation location;
    Storage storage;
};

class StorageTest : public ::testing::Test {
  protected:
    fake::FakePlatform p;
    // Built on p, so it must come after it; the two references below reach into program and must
    // follow it in turn.
    StorageParts program{p};
    Storage& storage = program.storage;
    StorageLocation& location = program.location;
    // The callback moveStore uses to write the store in the new folder. It passes on only whether
    // the texts were saved.
    std::function<bool()> save = [this] { return storage.SaveData().texts; };

    SvForm& sv() { return program.sv(); }
    void setting(const std::string& name, const std::string& data, std::uint32_t type = kRegSz) {
        p.settings.keys[kKey][name] = {type, data};
    }
    // The map's [] creates a missing entry, so a setting that was never written reads as "" here.
    // Tests that care about the difference look at settings.writes.
    std::string setting(const std::string& name) { return p.settings.keys[kKey][name].data; }
    void useWindowsDir() { location.setStoreDir(location.WindowsDir()); }
    // What "Keep ini in same folder" asks of the location.
    bool switchFolder() { return location.moveStore(!location.inStartFolder(), save); }
};

TEST_F(StorageTest, SaveOfEmptyEntriesWritesEighteenMarkersAndEveryValue) {
    useWindowsDir();
    sv().setLeft(4680);
    sv().setTop(-120);
    program.forms.TextEdit().setHeight(12.5);
    ASSERT_TRUE(storage.SaveData());
    EXPECT_EQ(p.files.files[kWinStore], kEmptyStore);
    // The writes are compared in order: ten hotkeys, four options, then six geometry values.
    std::vector<std::string> expected;
    for (int n = 0; n < 10; ++n)
        expected.push_back("Shortcut Key For Entry " + std::to_string(n));
    for (const char* name :
         {"Don't Use Hotkeys", "Save After Every Change Made", "Keep On Top", "Paste After Hotkey",
          "Main X", "Main Y", "Text Edit X", "Text Edit Y", "Text Edit W", "Text Edit H"})
        expected.push_back(name);
    EXPECT_EQ(p.settings.writes, expected);
    // An entry without a hotkey is stored as one space, which a load trims back to nothing.
    EXPECT_EQ(setting("Shortcut Key For Entry 7"), " ");
    EXPECT_EQ(setting("Keep On Top"), "False");
    EXPECT_EQ(setting("Main X"), " 4680");
    EXPECT_EQ(setting("Main Y"), "-120");
    EXPECT_EQ(setting("Text Edit H"), " 12.5");
}

TEST_F(StorageTest, FailedSaveKeepsTheOldFileAndWritesNoSetting) {
    useWindowsDir();
    p.files.files[kWinStore] = "old store";
    p.files.readOnlyFolders = {"C:\\WINDOWS"};
    sv().Text[0]->setText(u"new");
    EXPECT_FALSE(storage.SaveData());
    EXPECT_EQ(p.files.files[kWinStore], "old store");
    // The settings are written only when the store was, so a failed save leaves the old store and
    // the old settings together.
    EXPECT_TRUE(p.settings.writes.empty());
}

TEST_F(StorageTest, EverythingSavedComesBackInTheNextRun) {
    useWindowsDir();
    sv().Text[0]->setText(u"Hello");
    sv().Text[9]->setText(u"two\r\nlines");
    sv().Recent[2]->setText(u"older");
    // Recent[0] is saved as the last clipboard text, and a load puts that into Current, so Current
    // is what gets checked below.
    sv().Recent[0]->setText(u"newest");
    sv().Hot[0]->setText(u"A");
    sv().SaveEach->setChecked(true);
    sv().noHotkeys->setChecked(true);
    sv().setLeft(4680);
    sv().setTop(-120);
    program.forms.TextEdit().setWidth(9000.5);
    ASSERT_TRUE(storage.SaveData());

    // New forms on the same platform: only the files and settings carry over, as between two runs.
    // The folder is handed on because chooseLocation is not called here.
    StorageParts next(p);
    next.location.setStoreDir(location.storeDir());
    ASSERT_TRUE(next.storage.LoadData());
    SvForm& sv2 = next.sv();
    EXPECT_EQ(sv2.Text[0]->text(), u"Hello");
    EXPECT_EQ(sv2.Text[9]->text(), u"two\r\nlines");
    EXPECT_EQ(sv2.Recent[2]->text(), u"older");
    EXPECT_EQ(sv2.Current->text(), u"newest");
    EXPECT_EQ(sv2.Hot[0]->text(), u"A");
    EXPECT_EQ(sv2.Hot[1]->text(), u"");
    EXPECT_TRUE(sv2.noHotkeys->checked());
    EXPECT_TRUE(sv2.SaveEach->checked());
    EXPECT_FALSE(sv2.Topper->checked());
    EXPECT_FALSE(sv2.topmost());
    EXPECT_EQ(sv2.rect().left, 4680);
    EXPECT_EQ(sv2.rect().top, -120);
    EXPECT_EQ(next.forms.TextEdit().rect().width, 9000.5);
}

TEST_F(StorageTest, FirstRunCreatesAnEmptyStoreAndTicksTheDefaultOptions) {
    useWindowsDir();
    // Taken before the load, because geometry missing from the settings must leave the windows as
    // designed.
    const Rect designed = sv().rect();
    const Rect editDesigned = program.forms.TextEdit().rect();
    ASSERT_TRUE(storage.LoadData());
    ASSERT_TRUE(p.files.files.count(kWinStore));
    // The new file has no bytes at all; the markers come with the first save.
    EXPECT_EQ(p.files.files[kWinStore], "");
    EXPECT_FALSE(sv().noHotkeys->checked());
    EXPECT_TRUE(sv().SaveEach->checked());
    EXPECT_TRUE(sv().Topper->checked());
    EXPECT_TRUE(sv().topmost());
    EXPECT_FALSE(program.forms.TextEdit().topmost());
    EXPECT_EQ(sv().rect(), designed);
    EXPECT_EQ(program.forms.TextEdit().rect(), editDesigned);
}

TEST_F(StorageTest, StoreThatCannotBeHadLoadsNothing) {
    useWindowsDir();
    p.files.readOnlyFolders = {"C:\\WINDOWS"};
    setting("Don't Use Hotkeys", "True");
    // The load gives up before it reaches the settings: the stored "True" is not applied, and
    // SaveEach does not even get its usual tick.
    EXPECT_FALSE(storage.LoadData());
    EXPECT_FALSE(sv().noHotkeys->checked());
    EXPECT_FALSE(sv().SaveEach->checked());
}

TEST_F(StorageTest, LowestNumberedEntryKeepsADuplicateHotkeyCharacter) {
    // Entry 0 keeps "a", so entry 5 loses it. "A" counts as another character, so entry 2 keeps it
    // and entry 9 does not. " b " is trimmed to "b" before comparing, which costs entry 7 its "b".
    // A nullptr leaves the setting absent.
    const char* stored[10] = {"a", nullptr, "A", " b ", "", "a", "  ", "b", "\xe9", "A"};
    const char16_t* expected[10] = {u"a", u"", u"A", u"b", u"", u"", u"", u"", u"\u00e9", u""};
    for (int n = 0; n < 10; ++n)
        if (stored[n]) setting("Shortcut Key For Entry " + std::to_string(n), stored[n]);
    storage.LoadData();
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(sv().Hot[n]->text(), expected[n]) << n;
    ASSERT_TRUE(storage.SaveData());
    // The next save also clears the dropped duplicate from the settings.
    EXPECT_EQ(setting("Shortcut Key For Entry 5"), " ");
}

struct OptionCase {
    const char* name;
    std::uint32_t type;
    const char* data;
    bool ticked;
};

TEST_F(StorageTest, OptionIsTickedByAFirstCharacterT) {
    // Only a capital T in first place ticks the option. Registry treats an expandable string as
    // absent, so those two cases get this option's default, which is ticked, even when the text
    // says "False".
    const OptionCase cases[] = {
        {"True", kRegSz, "True", true},
        {"False", kRegSz, "False", false},
        {"lower case", kRegSz, "true", false},
        {"any T text", kRegSz, "Tx", true},
        {"empty", kRegSz, "", false},
        {"expandable True", kRegExpandSz, "True", true},
        {"expandable False", kRegExpandSz, "False", true},
    };
    for (const auto& c : cases) {
        // A platform of its own for each case, so no setting or tick is left over from the one
        // before.
        fake::FakePlatform fresh;
        StorageParts prog(fresh);
        fresh.settings.keys[kKey]["Keep On Top"] = {c.type, c.data};
        prog.storage.LoadData();
        EXPECT_EQ(prog.sv().Topper->checked(), c.ticked) << c.name;
        EXPECT_EQ(prog.sv().topmost(), c.ticked) << c.name;
    }
}

TEST_F(StorageTest, GeometryTakesTheNumericValueOfItsText) {
    const double left = sv().rect().left;
    // A value that is present but holds no number counts as 0, unlike the absent "Main X", which
    // leaves the window where it was. Negative sizes are not held back: "-1e3x" gives a height of
    // -1000.
    setting("Main Y", "abc");
    setting("Text Edit X", "");
    setting("Text Edit W", " 9000");
    setting("Text Edit H", "-1e3x");
    storage.LoadData();
    EXPECT_EQ(sv().rect().left, left);
    EXPECT_EQ(sv().rect().top, 0);
    EXPECT_EQ(program.forms.TextEdit().rect().left, 0);
    EXPECT_EQ(program.forms.TextEdit().rect().width, 9000);
    EXPECT_EQ(program.forms.TextEdit().rect().height, -1000);
}

struct DirCase {
    std::string windowsDir;
    std::string expected;
};

TEST_F(StorageTest, WindowsDirEndsInOneSeparator) {
    // A drive root already has its separator and gets no second one, and an empty folder stays
    // empty instead of becoming a lone separator.
    const DirCase cases[] = {{"C:\\WINDOWS", "C:\\WINDOWS\\"}, {"C:\\", "C:\\"}, {"", ""}};
    for (const auto& c : cases) {
        p.files.windowsDir = c.windowsDir;
        EXPECT_EQ(location.WindowsDir(), c.expected);
    }
}

TEST_F(StorageTest, StoreInTheCurrentDirectoryWinsAtStartUp) {
    p.files.files = {{kHereStore, "here"}, {kWinStore, "there"}, {kWinPrefs, "p"}};
    location.chooseLocation();
    EXPECT_EQ(location.storeDir(), "");
    EXPECT_TRUE(location.inStartFolder());
    // Choosing the location also deletes: once the store here wins, the store and preferences in
    // the Windows directory are removed.
    EXPECT_EQ(p.files.files, (std::map<std::string, std::string>{{kHereStore, "here"}}));
}

TEST_F(StorageTest, WithoutAVisibleStoreHereTheWindowsDirectoryIsUsed) {
    p.files.files = {{kHereStore, "hidden"}, {kWinStore, "there"}};
    // A hidden file does not count as a store here, so the Windows directory is chosen and neither
    // file is deleted.
    p.files.hidden = {kHereStore};
    location.chooseLocation();
    EXPECT_EQ(location.storeDir(), "C:\\WINDOWS\\");
    EXPECT_FALSE(location.inStartFolder());
    EXPECT_EQ(p.files.files.size(), 2u);
}

TEST_F(StorageTest, SwitchWritesTheNewStoreBeforeDeletingTheOld) {
    useWindowsDir();
    sv().Text[0]->setText(u"moved");
    p.files.files = {{kWinStore, "old"}, {kWinPrefs, "p"}};
    switchFolder();
    EXPECT_TRUE(location.inStartFolder());
    EXPECT_EQ(location.storeDir(), "");
    ASSERT_EQ(p.files.files.size(), 1u);
    EXPECT_NE(p.files.files[kHereStore].find("moved"), std::string::npos);
    std::vector<std::string> expected = {"replace svlt.ini", "remove " + kWinStore,
                                         "remove " + kWinPrefs};
    std::vector<std::string> writes;
    std::copy_if(p.files.log.begin(), p.files.log.end(), std::back_inserter(writes),
                 [](const std::string& line) { return line.rfind("read ", 0) != 0; });
    EXPECT_EQ(writes, expected);

    p.files.files[kHerePrefs] = "p";
    switchFolder();
    EXPECT_FALSE(location.inStartFolder());
    EXPECT_EQ(location.storeDir(), "C:\\WINDOWS\\");
    ASSERT_EQ(p.files.files.size(), 1u);
    EXPECT_NE(p.files.files[kWinStore].find("moved"), std::string::npos);
}

TEST_F(StorageTest, FailedSwitchKeepsTheOldStore) {
    useWindowsDir();
    p.files.files = {{kWinStore, "old"}};
    // The empty name stands for the current directory, so the save into the start folder fails.
    p.files.readOnlyFolders = {""};
    switchFolder();
    // The location changes even though the save failed; only the deletion of the old store depends
    // on its success.
    EXPECT_TRUE(location.inStartFolder());
    EXPECT_EQ(location.storeDir(), "");
    EXPECT_EQ(p.files.files, (std::map<std::string, std::string>{{kWinStore, "old"}}));
}

TEST_F(StorageTest, OneFolderForBothLocationsNeverLosesTheStore) {
    // Now the bare name and the full path lead to the same file, so deleting the "old" store after
    // a move would delete the one just written.
    p.files.currentDir = "C:\\WINDOWS";
    p.files.files = {{kWinStore, "store"}};
    location.chooseLocation();
    EXPECT_EQ(location.storeDir(), "C:\\WINDOWS\\")
        << "the usual location, as the login start opens it";
    EXPECT_FALSE(location.inStartFolder());
    EXPECT_EQ(p.files.files[kWinStore], "store");

    sv().Text[0]->setText(u"kept");
    switchFolder(); // to the current folder, which is the Windows directory
    ASSERT_TRUE(p.files.files.count(kWinStore));
    EXPECT_NE(p.files.files[kWinStore].find("kept"), std::string::npos);
    switchFolder(); // and back
    ASSERT_TRUE(p.files.files.count(kWinStore));
    EXPECT_NE(p.files.files[kWinStore].find("kept"), std::string::npos);
}

// A store planted in the start folder by someone else (or a link of theirs to a file of the
// user's) is neither used, replaced nor allowed to delete the real one.
TEST_F(StorageTest, AStoreHereThatIsNotTheUsersIsLeftAlone) {
    p.files.files = {{kHereStore, "theirs"}, {kWinStore, kEmptyStore}, {kWinPrefs, "p"}};
    p.files.foreign = {kHereStore};
    location.chooseLocation();
    EXPECT_TRUE(location.refusedStartStore());
    EXPECT_EQ(location.storeDir(), "C:\\WINDOWS\\");
    EXPECT_FALSE(location.inStartFolder());
    storage.LoadData();
    sv().Text[0]->setText(u"mine");
    ASSERT_TRUE(storage.SaveData());
    EXPECT_EQ(p.files.files[kHereStore], "theirs");
    EXPECT_NE(p.files.files[kWinStore].find("mine"), std::string::npos);
    // A store that wins at start-up has the Windows files removed; a refused one must not, so the
    // preferences are still there.
    EXPECT_EQ(p.files.files.count(kWinPrefs), 1u);

    switchFolder(); // a move onto their file fails and deletes nothing
    EXPECT_EQ(p.files.files[kHereStore], "theirs");
    EXPECT_NE(p.files.files[kWinStore].find("mine"), std::string::npos);
}

// A sparse file of a terabyte: never read, never saved over, never deleted by a move; the
// settings still load, and saving works again once the file is gone.
TEST_F(StorageTest, AStoreFarTooLargeIsLeftAsItIs) {
    useWindowsDir();
    p.files.files = {{kWinStore, "huge"}};
    // The fake reports this size in place of the real four bytes: 1 << 40 is a terabyte.
    p.files.sizes[kWinStore] = std::uint64_t{1} << 40;
    setting("Shortcut Key For Entry 0", "K");
    storage.LoadData();
    EXPECT_TRUE(storage.storeTooLarge());
    EXPECT_EQ(sv().Hot[0]->text(), u"K");
    EXPECT_TRUE(sv().SaveEach->checked());
    // A result of 0 would mean the line starts with "read", so this shows the store was turned
    // down by its size alone.
    for (const auto& line : p.files.log)
        EXPECT_NE(line.rfind("read", 0), 0u) << line;
    sv().Text[0]->setText(u"typed");
    EXPECT_FALSE(storage.SaveData());
    EXPECT_EQ(p.files.files[kWinStore], "huge");

    switchFolder();
    EXPECT_EQ(p.files.files[kWinStore], "huge");
    // Back to the Windows directory, so the last save below is aimed at the original file.
    switchFolder();

    p.files.sizes.clear();
    EXPECT_TRUE(storage.SaveData());
    EXPECT_NE(p.files.files[kWinStore].find("typed"), std::string::npos);
}

TEST_F(StorageTest, SettingsFarTooLargeGiveTheUsualOptions) {
    useWindowsDir();
    // Oversized settings act like missing ones and give the default ticks. They have a flag of
    // their own, and the store's stays down.
    p.settings.huge = true;
    storage.LoadData();
    EXPECT_TRUE(storage.settingsTooLarge());
    EXPECT_TRUE(sv().SaveEach->checked());
    EXPECT_TRUE(sv().Topper->checked());
    EXPECT_FALSE(storage.storeTooLarge());
}

// The bound lies just above what a save can write: the largest written store is read, a larger
// file is not, and a save that would pass the bound writes nothing.
TEST_F(StorageTest, TheStoreIsBoundedByWhatASaveCanWrite) {
    useWindowsDir();
    // The bound itself is still accepted; one byte more is refused.
    for (auto [size, refused] :
         {std::pair{kLargestWrittenStore, false}, std::pair{kMaxStoreBytes, false},
          std::pair{kMaxStoreBytes + 1, true}}) {
        p.files.files = {{kWinStore, "[Begin new text entry]\r\nkept\r\n"}};
        p.files.sizes[kWinStore] = size;
        storage.LoadData();
        EXPECT_EQ(storage.storeTooLarge(), refused) << size;
    }
    p.files.sizes.clear();
    const std::string before = p.files.files[kWinStore];
    // The character takes three bytes in UTF-8, so a third of the bound plus one is enough to pass
    // it: with a bound of 10, four characters would make 12 bytes.
    sv().Text[0]->setText(std::u16string(kMaxStoreBytes / 3 + 1, u'\u4e2d'));
    EXPECT_FALSE(storage.SaveData().texts);
    EXPECT_EQ(p.files.files[kWinStore], before);
}

} // namespace
} // namespace snipvault
