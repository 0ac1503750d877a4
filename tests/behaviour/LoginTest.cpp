// "Start at login": the mark is the login entry itself, which names the folder of the store in
// use.
#include "AppFixture.h"

namespace snipvault::test {
namespace {

TEST_F(AppFixture, StartAtLoginIsTheLoginEntryItself) {
    platform.desktop.loginEntry = "D:\\elsewhere";
    start();
    MenuItem& item = *sv().mnuLogin;
    EXPECT_TRUE(item.checked()) << "an entry made earlier shows at start";
    item.click();
    EXPECT_FALSE(platform.desktop.loginEntry);
    EXPECT_FALSE(item.checked());
    item.click();
    EXPECT_EQ(platform.desktop.loginEntry, "C:\\WINDOWS\\") << "the folder of the store in use";

    platform.desktop.loginFails = true;
    item.click();
    EXPECT_TRUE(item.checked()) << "a failed removal leaves the mark as the entry is";
    EXPECT_EQ(platform.tray.messages.size(), 1u);
    sv().cmdSave->click();
    for (const auto& [key, values] : platform.settings.keys)
        for (const auto& [name, value] : values)
            EXPECT_EQ(name.find("ogin"), std::string::npos);
}

// The login entry names the folder of the store in use, so the login start opens that store by
// the start-up rule, in every store location; it follows a move, and is never left naming a
// folder the store has left.
TEST_F(AppFixture, TheLoginEntryOpensTheStoreInUse) {
    const std::string here = "", usual = "C:\\WINDOWS\\";
    struct Case {
        const char* name;
        bool storeHere;           // a store in the start folder at start
        bool switchBeforeTicking; // "Keep ini in same folder" clicked before the tick
        bool switchAfterTicking;  // and after it
        std::string entry;        // the folder the entry names at the end
    };
    const Case cases[] = {
        {"data folder", false, false, false, usual},
        {"start folder present at start", true, false, false, here},
        {"start folder by the option", false, true, false, here},
        {"moved to the start folder while ticked", false, false, true, here},
        {"moved to the data folder while ticked", true, false, true, usual},
    };
    for (const Case& c : cases) {
        fake::FakePlatform platform;
        App app{platform.ports(), u"file:///help/index.html"};
        if (c.storeHere) platform.files.files[platform.files.full("svlt.ini")] = "";
        ASSERT_TRUE(app.start());
        SvForm& sv = app.sv();
        if (c.switchBeforeTicking) sv.mnuSameDir->click();
        sv.mnuLogin->click();
        if (c.switchAfterTicking) sv.mnuSameDir->click();
        EXPECT_EQ(platform.desktop.loginEntry, c.entry) << c.name;
        EXPECT_TRUE(sv.mnuLogin->checked()) << c.name;
        EXPECT_TRUE(platform.tray.messages.empty()) << c.name;
    }
}

TEST_F(AppFixture, ALoginEntryThatCannotNameTheStoreIsNeverLeft) {
    start();
    MenuItem& item = *sv().mnuLogin;
    platform.desktop.loginRefused = "C:\\WINDOWS\\";
    item.click();
    EXPECT_FALSE(platform.desktop.loginEntry) << "a refused folder writes nothing";
    EXPECT_FALSE(item.checked());
    ASSERT_EQ(platform.tray.messages.size(), 1u);

    platform.desktop.loginMisread = true;
    item.click();
    EXPECT_FALSE(platform.desktop.loginEntry) << "an entry that reads back otherwise is removed";
    EXPECT_FALSE(item.checked());
    EXPECT_EQ(platform.tray.messages.size(), 2u);

    platform.desktop.loginMisread = false;
    platform.desktop.loginRefused = "";
    sv().mnuSameDir->click(); // to the start folder, which no entry can name
    platform.desktop.loginRefused = "refused folder";
    item.click();
    ASSERT_EQ(platform.desktop.loginEntry, "") << "written for the start folder after all";
    platform.desktop.loginRefused = "C:\\WINDOWS\\";
    sv().mnuSameDir->click();
    EXPECT_FALSE(platform.desktop.loginEntry) << "an entry naming the folder the store left goes";
    EXPECT_FALSE(item.checked());
    EXPECT_EQ(platform.tray.messages.size(), 3u);

    platform.desktop.loginRefused = "refused folder";
    platform.desktop.loginEntry = "D:\\another copy";
    sv().mnuSameDir->click();
    EXPECT_EQ(platform.desktop.loginEntry, "") << "an entry naming another folder follows too";
    platform.desktop.loginEntry = "D:\\another copy";
    platform.desktop.loginRefused = "C:\\WINDOWS\\";
    sv().mnuSameDir->click();
    EXPECT_EQ(platform.desktop.loginEntry, "D:\\another copy")
        << "and is left as it was when it cannot: it did not name the folder the store left";
    EXPECT_TRUE(item.checked());
    EXPECT_EQ(platform.tray.messages.size(), 4u);
}

// An entry that must go but cannot be removed is told as such: the user learns that the login
// start may open no texts, and how to try again.
TEST_F(AppFixture, AnEntryThatMustGoButStaysIsTold) {
    struct Case {
        const char* name;
        bool misread;     // the written entry reads back otherwise
        bool leaveFolder; // the store leaves the folder the entry names, for one no entry names
    };
    const Case cases[] = {
        {"an entry that read back otherwise", true, false},
        {"an entry naming the folder the store left", false, true},
    };
    for (const Case& c : cases) {
        fake::FakePlatform platform;
        App app{platform.ports(), u"file:///help/index.html"};
        ASSERT_TRUE(app.start());
        SvForm& sv = app.sv();
        platform.desktop.loginMisread = c.misread;
        platform.desktop.loginRemoveFails = true;
        sv.mnuLogin->click();
        if (c.leaveFolder) {
            platform.desktop.loginRefused = "";
            sv.mnuSameDir->click();
        }
        EXPECT_TRUE(platform.desktop.loginEntry) << c.name;
        EXPECT_TRUE(sv.mnuLogin->checked()) << c.name << ": the mark shows the entry that stayed";
        ASSERT_EQ(platform.tray.messages.size(), 1u) << c.name;
        EXPECT_NE(platform.tray.messages[0].find(u"could not be removed either"),
                  std::u16string::npos)
            << c.name;
    }
}

// Setup writes the entry without a folder, and another start of the program may have used
// another store: at start the entry is made to name the store in use, in every store location,
// and it follows every move from then on, whoever wrote it.
TEST_F(AppFixture, ALoginEntryWrittenElsewhereNamesTheStoreFromTheStartOn) {
    const std::string setups = "(Setup's entry, no folder)", here = "", usual = "C:\\WINDOWS\\";
    struct Case {
        const char* name;
        std::string entry; // what the entry names before the start
        bool storeHere;    // a store in the start folder at start
        std::string atStart, afterSwitch;
    };
    const Case cases[] = {
        {"Setup's entry, data folder", setups, false, usual, here},
        {"Setup's entry, start folder", setups, true, here, usual},
        {"another store's folder", "D:\\stick\\", false, usual, here},
        {"the data folder, store in the start folder", usual, true, here, usual},
        {"the store's own folder", usual, false, usual, here},
    };
    for (const Case& c : cases) {
        fake::FakePlatform platform;
        App app{platform.ports(), u"file:///help/index.html"};
        platform.desktop.loginEntry = c.entry;
        if (c.storeHere) platform.files.files[platform.files.full("svlt.ini")] = "";
        ASSERT_TRUE(app.start());
        EXPECT_EQ(platform.desktop.loginEntry, c.atStart) << c.name;
        EXPECT_TRUE(app.sv().mnuLogin->checked()) << c.name;
        app.sv().mnuSameDir->click();
        EXPECT_EQ(platform.desktop.loginEntry, c.afterSwitch) << c.name;
        EXPECT_TRUE(platform.tray.messages.empty()) << c.name;
    }
}

// An entry that cannot be made to name the store at start stays as it was, and the user hears
// so once the icon can carry the balloon; one that did not read back is gone.
TEST_F(AppFixture, ALoginEntryThatCannotFollowAtStartIsToldOf) {
    platform.desktop.loginEntry = "(Setup's entry, no folder)";
    platform.desktop.loginRefused = "C:\\WINDOWS\\";
    start();
    EXPECT_EQ(platform.desktop.loginEntry, "(Setup's entry, no folder)");
    EXPECT_TRUE(sv().mnuLogin->checked());
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    EXPECT_NE(platform.tray.messages[0].find(u"left as it was"), std::u16string::npos);

    fake::FakePlatform misread;
    App again{misread.ports(), u"file:///help/index.html"};
    misread.desktop.loginEntry = "D:\\stick\\";
    misread.desktop.loginMisread = true;
    ASSERT_TRUE(again.start());
    EXPECT_FALSE(misread.desktop.loginEntry);
    EXPECT_FALSE(again.sv().mnuLogin->checked());
    ASSERT_EQ(misread.tray.messages.size(), 1u);
    EXPECT_NE(misread.tray.messages[0].find(u"now off"), std::u16string::npos);
}

} // namespace
} // namespace snipvault::test
