// A store that other copies of the program (another machine, a sync tool) write too: what they
// saved is merged in, never saved over, and the user hears of what could not be merged.
#include "AppFixture.h"

#include "app/CommandLine.h"

#include <algorithm>
#include <initializer_list>

namespace snipvault::test {
namespace {

const std::string kWinStore = "C:\\WINDOWS\\svlt.ini";
const std::string kHereStore = "C:\\HOME\\svlt.ini";

// A whole store as any copy writes it: the saved texts from the first, the recent ones, the last.
std::string store(std::initializer_list<const char*> saved, const char* last = "",
                  std::initializer_list<const char*> recent = {}) {
    std::string out;
    auto text = saved.begin();
    for (int n = 0; n < kSavedCount; ++n)
        out += std::string("[Begin new text entry]\r\n") + (text != saved.end() ? *text++ : "") +
               "\r\n";
    auto r = recent.begin();
    for (int n = 1; n < kRecentCount; ++n)
        out +=
            std::string("[Begin new recent entry]\r\n") + (r != recent.end() ? *r++ : "") + "\r\n";
    return out + "[Last text on clipboard]\r\n" + last + "\r\n";
}

bool toldIn(const std::vector<std::u16string>& messages, const std::u16string& words) {
    return std::any_of(messages.begin(), messages.end(), [&words](const std::u16string& m) {
        return m.find(words) != std::u16string::npos;
    });
}

class SharedStore : public AppFixture {
  protected:
    // The store in the Windows directory, or in the start folder.
    void startWith(const std::string& bytes, bool startFolder = false) {
        path = startFolder ? kHereStore : kWinStore;
        platform.files.files[path] = bytes;
        start();
    }
    std::string& file(const std::string& name) { return platform.files.files[name]; }
    std::string& onDisk() { return file(path); }
    // Another copy saves: the file changes, and the watch tells of it.
    void otherCopySaves(const std::string& bytes, bool watched = true) {
        onDisk() = bytes;
        if (watched) platform.fileWatch.changed();
    }
    bool told(const std::u16string& words) {
        return std::any_of(
            platform.tray.messages.begin(), platform.tray.messages.end(),
            [&words](const std::u16string& m) { return m.find(words) != std::u16string::npos; });
    }
    void save() { sv().cmdSave->click(); }

    std::string path;
};

// Both locations, and the other copy's save seen by the watch or only by our next save.
TEST(SharedStoreModes, WhatEachSideChangedEndsUpInTheFile) {
    for (const bool startFolder : {false, true}) {
        for (const bool watched : {true, false}) {
            SCOPED_TRACE(std::string(startFolder ? "start folder" : "Windows directory") +
                         (watched ? ", watched" : ", seen at the save"));
            fake::FakePlatform platform;
            const std::string path = startFolder ? kHereStore : kWinStore;
            platform.files.files[path] = store({"a", "b"}, "last");
            App app(platform.ports(), u"");
            ASSERT_TRUE(app.start());
            SvForm& sv = app.sv();
            EXPECT_EQ(platform.files.full(platform.fileWatch.watched), path);

            sv.Text[1]->setText(u"mine");
            platform.files.files[path] = store({"a", "b", "theirs"}, "their last");
            if (watched) {
                platform.fileWatch.changed();
                EXPECT_EQ(sv.Text[2]->text(), u"theirs") << "shown at once";
            }
            sv.cmdSave->click();

            EXPECT_EQ(platform.files.files[path],
                      store({"a", "mine", "theirs"}, "last", {"their last"}));
            EXPECT_EQ(sv.Text[2]->text(), u"theirs");
            EXPECT_TRUE(sv.TextBut[2]->enabled());
            EXPECT_TRUE(toldIn(platform.tray.messages, u"saved texts into your svlt.ini"));
            const std::string folder = startFolder ? "" : "C:\\WINDOWS\\";
            EXPECT_TRUE(platform.files.matching(folder, "svlt-*.ini").empty());
        }
    }
}

TEST_F(SharedStore, ASavedTextBothChangedKeepsOursAndTheirsInAConflictCopy) {
    startWith(store({"a", "b"}));
    sv().Text[0]->setText(u"mine");
    const std::string theirs = store({"theirs", "B"});
    otherCopySaves(theirs);
    EXPECT_EQ(sv().Text[0]->text(), u"mine");
    EXPECT_EQ(sv().Text[1]->text(), u"B");
    EXPECT_EQ(file("C:\\WINDOWS\\svlt-conflict-1.ini"), theirs) << "their file, byte for byte";
    EXPECT_TRUE(told(u"svlt-conflict-1.ini"));

    save();
    EXPECT_EQ(onDisk(), store({"mine", "B"}));
    sv().Text[0]->setText(u"mine twice");
    const std::string again = store({"again", "B"});
    otherCopySaves(again);
    EXPECT_EQ(file("C:\\WINDOWS\\svlt-conflict-2.ini"), again) << "the first copy is kept";
    EXPECT_EQ(file("C:\\WINDOWS\\svlt-conflict-1.ini"), theirs);
}

TEST_F(SharedStore, OwnWritesAndTouchesAreNoChange) {
    startWith(store({"a"}));
    sv().Text[0]->setText(u"mine");
    save();
    platform.files.log.clear();
    platform.tray.messages.clear();
    platform.fileWatch.changed();
    EXPECT_TRUE(platform.files.log.empty()) << "an unchanged stamp is not even read";

    ++platform.files.touches[kWinStore];
    platform.fileWatch.changed();
    sv().Text[0]->setText(u"mine again");
    save();
    EXPECT_TRUE(platform.tray.messages.empty());
    EXPECT_EQ(onDisk(), store({"mine again"}));
    EXPECT_EQ(platform.fileWatch.watched, kWinStore);
}

// FAT keeps times in two-second steps: a quick rewrite of the same size keeps the stamp, which the
// save does not rely on.
TEST_F(SharedStore, ASaveReadsTheBytesEvenWhenTheStampStayed) {
    platform.files.coarseTimes = {kWinStore};
    startWith(store({"aaa"}));
    sv().Text[1]->setText(u"mine");
    otherCopySaves(store({"bbb"}));
    save();
    EXPECT_EQ(onDisk(), store({"bbb", "mine"}));
}

TEST_F(SharedStore, AStoreCutShortIsKeptBeforeItIsSavedOver) {
    const std::string whole = store({"one", "two", "three"}, "last");
    const std::string cut = whole.substr(0, whole.find("three") + 2);
    startWith(cut);
    EXPECT_EQ(sv().Text[1]->text(), u"two");
    save();
    EXPECT_EQ(file("C:\\WINDOWS\\svlt-incomplete-1.ini"), cut);
    EXPECT_TRUE(told(u"svlt-incomplete-1.ini"));
    save();
    EXPECT_FALSE(platform.files.stamp("C:\\WINDOWS\\svlt-incomplete-2.ini")) << "kept once";
}

// Another tool is writing the store in place when a save comes: the section the file ends in is
// cut anywhere (inside its text, inside the next marker) and is not taken for a change.
TEST(SharedStoreCut, ASaveThatMeetsAStoreHalfWrittenKeepsTheTextItEndsIn) {
    const std::string whole = store({"one", "two", "three", "four"}, "last");
    for (const char* end : {"th", "three\r\n[Be"}) {
        SCOPED_TRACE(end);
        fake::FakePlatform platform;
        platform.files.files[kWinStore] = whole;
        App app(platform.ports(), u"");
        ASSERT_TRUE(app.start());
        app.sv().Text[0]->setText(u"mine");
        const std::string cut = whole.substr(0, whole.find("three")) + end;
        platform.files.files[kWinStore] = cut;
        app.sv().cmdSave->click();
        EXPECT_EQ(platform.files.files[kWinStore], store({"mine", "two", "three", "four"}, "last"));
        EXPECT_EQ(platform.files.files["C:\\WINDOWS\\svlt-incomplete-1.ini"], cut);
    }
}

TEST_F(SharedStore, AStoreCompletedWhileRunningIsTakenWhole) {
    const std::string whole = store({"one", "two", "three"}, "last", {"older"});
    startWith(whole.substr(0, whole.find("three")));
    otherCopySaves(whole);
    EXPECT_EQ(sv().Text[2]->text(), u"three");
    EXPECT_EQ(sv().Recent[0]->text(), u"last");
    EXPECT_EQ(sv().Recent[1]->text(), u"older");
    save();
    EXPECT_EQ(onDisk(), whole);
    EXPECT_FALSE(platform.files.stamp("C:\\WINDOWS\\svlt-incomplete-1.ini"));
}

TEST_F(SharedStore, AnUnreadableStoreIsNeverSavedOver) {
    platform.files.unreadable = {kWinStore};
    startWith(store({"kept"}));
    EXPECT_TRUE(told(u"cannot be read"));
    EXPECT_EQ(sv().Text[0]->text(), u"");
    sv().Text[1]->setText(u"typed meanwhile");
    save();
    EXPECT_EQ(onDisk(), store({"kept"}));
    EXPECT_TRUE(told(u"nothing is saved over it"));

    platform.files.unreadable.clear();
    save();
    EXPECT_EQ(onDisk(), store({"kept", "typed meanwhile"})) << "its texts come in at last";
    EXPECT_EQ(sv().Text[0]->text(), u"kept");
}

TEST_F(SharedStore, AQuitOverAnUnreadableStoreSaysTheTextsWereNotSaved) {
    platform.files.unreadable = {kWinStore};
    startWith(store({"kept"}));
    EXPECT_EQ(app.request("quit"), answerLine(Answer::TextsNotSaved, "quit"));
    EXPECT_EQ(onDisk(), store({"kept"}));
}

// The start folder's store wins; the usual one goes only when the kept one has all its texts.
TEST_F(SharedStore, AStartBesideAnotherStoreKeepsTheUsualOnesTexts) {
    struct Case {
        const char* name;
        std::string usual;
        bool keptAside;
    };
    const Case cases[] = {
        {"texts of its own", store({"usual text"}, "usual last"), true},
        {"all of them in the one used", store({"stick text"}), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakePlatform p;
        p.files.files[kWinStore] = c.usual;
        p.files.files[kHereStore] = store({"stick text"}, "", {"more"});
        App a(p.ports(), u"");
        ASSERT_TRUE(a.start());
        EXPECT_EQ(a.sv().Text[0]->text(), u"stick text");
        EXPECT_FALSE(p.files.stamp(kWinStore));
        const auto kept = p.files.stamp("C:\\WINDOWS\\svlt-kept-1.ini");
        EXPECT_EQ(kept.has_value(), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(p.files.files["C:\\WINDOWS\\svlt-kept-1.ini"], c.usual);
        }
        EXPECT_EQ(toldIn(p.tray.messages, u"svlt-kept-1.ini"), c.keptAside);
    }
}

// --folder names the start folder; a store missing there sends the texts to the usual store.
TEST(NamedStartFolder, AMissingStoreIsToldWithTheStoreUsed) {
    struct Case {
        const char* name;
        bool named, storeHere, hereIsTheWindowsDirectory;
        bool told;
    };
    const Case cases[] = {
        {"named, store missing", true, false, false, true},
        {"named, store there", true, true, false, false},
        {"named, the usual folder itself", true, false, true, false},
        {"not named, store missing", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakePlatform p;
        if (c.hereIsTheWindowsDirectory) p.files.currentDir = "C:\\WINDOWS";
        if (c.storeHere) p.files.files[p.files.full("svlt.ini")] = store({"here"});
        App a(p.ports(), u"");
        if (c.named) a.startFolderNamed();
        ASSERT_TRUE(a.start());
        EXPECT_EQ(toldIn(p.tray.messages, u"kept in the usual store, \"C:\\WINDOWS\\svlt.ini\""),
                  c.told);
    }
}

TEST_F(SharedStore, ConflictCopiesBesideTheStoreAreNamedAtStart) {
    file("C:\\WINDOWS\\svlt.sync-conflict-20270104-101010-ABCDEF.ini") = store({"x"});
    file("C:\\WINDOWS\\svlt (conflicted copy 2027-01-04 101010).ini") = store({"y"});
    file("C:\\WINDOWS\\svlt-conflict-1.ini") = store({"z"});
    file("C:\\WINDOWS\\svlt-kept-1.ini") = store({"k"});
    startWith(store({"a"}));
    ASSERT_EQ(platform.tray.messages.size(), 1u);
    const std::u16string& message = platform.tray.messages[0];
    EXPECT_NE(message.find(u"svlt.sync-conflict-20270104-101010-ABCDEF.ini"), message.npos);
    EXPECT_NE(message.find(u"svlt (conflicted copy 2027-01-04 101010).ini"), message.npos);
    EXPECT_NE(message.find(u"svlt-conflict-1.ini"), message.npos);
    EXPECT_EQ(message.find(u"svlt-kept-1.ini"), message.npos);
}

} // namespace
} // namespace snipvault::test
