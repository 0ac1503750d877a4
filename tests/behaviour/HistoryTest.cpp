#include "AppFixture.h"

#include "app/HistoryKeeping.h"
#include "history/History.h"
#include "history/TextSearch.h"

#include <algorithm>

namespace snipvault::test {
namespace {

using Keeping = History::Keeping;
using Why = History::Why;

std::vector<std::u16string> textsOf(const History& history) {
    std::vector<std::u16string> texts;
    for (const HistoryEntry& e : history.entries())
        texts.push_back(e.text);
    return texts;
}

std::vector<std::u16string> textsOf(const std::vector<KeptText>& kept) {
    std::vector<std::u16string> texts;
    for (const KeptText& k : kept)
        texts.push_back(k.text);
    return texts;
}

// How often the user was told something with these words, in a balloon or a box.
long toldOf(const fake::FakePlatform& platform, const std::u16string& words) {
    auto has = [&](const std::u16string& t) { return t.find(words) != std::u16string::npos; };
    return std::count_if(platform.tray.messages.begin(), platform.tray.messages.end(), has) +
           std::count_if(platform.desktop.boxes.begin(), platform.desktop.boxes.end(),
                         [&](const auto& box) { return has(box.text); });
}

class HistoryApp : public AppFixture {
  protected:
    History& history() { return app.history(); }
    void setting(const std::string& name, const std::u16string& value) {
        platform.settings.keys["Software\\ovx\\svlt"][name] = {1, fake::utf8(value)};
    }
    std::u16string setting(const std::string& name) {
        auto& key = platform.settings.keys["Software\\ovx\\svlt"];
        auto it = key.find(name);
        return it == key.end() ? u"(none)" : fake::u16(it->second.data);
    }
    void copyAt(const std::u16string& text, std::int64_t when) {
        platform.clock.time = when;
        copy(text);
        tick();
    }
};

// What enters the recent list enters the history, with the clock's time; a repeat moves up.
TEST_F(HistoryApp, RecordsWhatTheRecentListTakes) {
    start();
    ASSERT_EQ(history().keeping(), Keeping::File);
    struct Step {
        const char* what;
        std::u16string text;
        bool secret;
        std::vector<std::u16string> expected;
    };
    const std::u16string longest(65536, u'x');
    const Step steps[] = {
        {"a first text", u"one", false, {u"one"}},
        {"another", u"two", false, {u"two", u"one"}},
        {"a secret", u"password", true, {u"two", u"one"}},
        {"too long", std::u16string(65537, u'y'), false, {u"two", u"one"}},
        {"a repeat moves up", u"one", false, {u"one", u"two"}},
        {"the longest taken", longest, false, {longest, u"one", u"two"}},
    };
    std::int64_t when = 1000;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        platform.clock.time = ++when;
        copy(step.text);
        platform.clipboard.isPrivate = step.secret; // as its owner marks it
        tick();
        EXPECT_EQ(textsOf(history()), step.expected);
        EXPECT_EQ(textsOf(platform.history.kept), step.expected) << "the file holds the same";
    }
    EXPECT_EQ(history().entries()[1].time, 1005) << "the repeat took its new time";
    EXPECT_EQ(platform.history.kept[1].time, 1005);

    // The same text again, unchanged on the clipboard: nothing new.
    copyAt(longest, 2000);
    EXPECT_EQ(history().entries()[0].time, 1006);
}

TEST_F(HistoryApp, TheFileIsReadAtStartNewestFirst) {
    platform.history.kept = {{u"newer", 20}, {u"older", 10}};
    start();
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"newer", u"older"}));
    EXPECT_EQ(history().entries()[1].time, 10);
}

TEST_F(HistoryApp, LimitsComeFromTheSettingsAndBadValuesAreTheDefaults) {
    struct Case {
        std::u16string texts, bytes;
        std::size_t wantTexts, wantBytes;
    };
    const Case cases[] = {
        {u"3", u"4096", 3, 4096},
        {u"", u"", 1000, 64u << 20},
        {u"abc", u"-5", 1000, 64u << 20},
        {u"0", u"12x", 1000, 64u << 20},
        {u"99999999999999999999", u" 10", 1000, 64u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fake::utf8(c.texts + u" / " + c.bytes));
        fake::FakePlatform p;
        p.settings.keys["Software\\ovx\\svlt"]["History Texts"] = {1, fake::utf8(c.texts)};
        p.settings.keys["Software\\ovx\\svlt"]["History Bytes"] = {1, fake::utf8(c.bytes)};
        App a(p.ports(), u"");
        ASSERT_TRUE(a.start());
        EXPECT_EQ(a.history().limits().texts, c.wantTexts);
        EXPECT_EQ(a.history().limits().bytes, c.wantBytes);
    }
}

// The oldest go first, from memory and the file alike, by count and by size.
TEST_F(HistoryApp, TheOldestGoBeyondTheLimits) {
    setting("History Texts", u"3");
    setting("History Bytes", u"20"); // ten UTF-16 units
    start();
    for (const char16_t* t : {u"a", u"b", u"c", u"d"})
        copyAt(t, 1);
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"d", u"c", u"b"}));
    EXPECT_EQ(textsOf(platform.history.kept), textsOf(history()));

    copyAt(u"123456789", 2); // nine units: with "d" ten, so "c" and "b" go
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"123456789", u"d"}));
    EXPECT_EQ(textsOf(platform.history.kept), textsOf(history()));

    // A text larger than the whole history is not kept, and takes none of the others with it.
    copyAt(u"12345678901", 3);
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"123456789", u"d"}));
    EXPECT_EQ(textsOf(platform.history.kept), textsOf(history()));
}

TEST_F(HistoryApp, RemoveAndClearReachTheFile) {
    start();
    for (const char16_t* t : {u"a", u"b", u"c"})
        copyAt(t, 1);
    int changes = 0;
    history().onChanged([&changes] { ++changes; });
    history().remove(history().entries()[1].id);
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"c", u"a"}));
    EXPECT_EQ(textsOf(platform.history.kept), textsOf(history()));
    history().clear();
    EXPECT_TRUE(history().entries().empty());
    EXPECT_TRUE(platform.history.kept.empty());
    EXPECT_EQ(changes, 2);
}

TEST_F(HistoryApp, TheOptionOff) {
    setting("Keep History", u"False");
    start();
    EXPECT_EQ(history().keeping(), Keeping::Off);
    EXPECT_FALSE(platform.history.exists) << "no file is made";
    copyAt(u"text", 1);
    EXPECT_TRUE(history().entries().empty());
    EXPECT_EQ(recent(0), u"text") << "the recent list goes on";

    ASSERT_TRUE(app.historyKeeping().setKept(true));
    EXPECT_EQ(setting("Keep History"), u"True");
    EXPECT_EQ(history().keeping(), Keeping::File);
    copyAt(u"kept", 2);
    EXPECT_EQ(textsOf(platform.history.kept), (std::vector<std::u16string>{u"kept"}));
}

TEST_F(HistoryApp, AnOptionThatCannotBeReadKeepsTheHistory) {
    setting("Keep History", u"maybe");
    start();
    EXPECT_EQ(history().keeping(), Keeping::File);
}

// Turned off, the texts are forgotten at once; the file goes only when the user says so.
TEST_F(HistoryApp, TurnedOffForgetsAndTheFileGoesWhenAsked) {
    start();
    copyAt(u"text", 1);
    ASSERT_TRUE(app.historyKeeping().setKept(false));
    EXPECT_EQ(setting("Keep History"), u"False");
    EXPECT_TRUE(history().entries().empty());
    EXPECT_TRUE(platform.history.exists);
    EXPECT_FALSE(platform.history.isOpen);
    EXPECT_TRUE(history().deleteKept());
    EXPECT_FALSE(platform.history.exists);
}

// "Keep a history" in Options, in both store locations: unticked, the texts are forgotten at once
// and the file, where there is one, goes only on Yes; ticked again, the history is kept as the
// store's place allows.
TEST(HistoryOption, TheMenuItemAcrossStoreLocationsAndAnswers) {
    struct Case {
        const char* name;
        bool portable; // the store in the start folder
        Choice answer;
        bool asked, fileLeft;
        Keeping ticked; // the keeping once ticked again
    };
    const Case cases[] = {
        {"data folder, Yes", false, Choice::Yes, true, false, Keeping::File},
        {"data folder, No", false, Choice::No, true, true, Keeping::File},
        {"portable store", true, Choice::Yes, false, false, Keeping::RunOnly},
    };
    for (const Case& c : cases) {
        fake::FakePlatform platform;
        if (c.portable) platform.files.files[platform.files.full("svlt.ini")] = "";
        App app(platform.ports(), u"");
        ASSERT_TRUE(app.start());
        MenuItem& item = *app.sv().mnuKeepHistory;
        EXPECT_TRUE(item.checked()) << c.name << ": on by default";
        app.history().record(u"a text", 1);
        platform.desktop.answers = {c.answer};
        item.click();
        EXPECT_FALSE(item.checked()) << c.name;
        EXPECT_EQ(app.history().keeping(), Keeping::Off) << c.name;
        EXPECT_TRUE(app.history().entries().empty()) << c.name;
        EXPECT_EQ(platform.desktop.boxes.size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(platform.history.exists, c.fileLeft) << c.name;
        app.history().record(u"not kept", 2);
        EXPECT_TRUE(app.history().entries().empty()) << c.name;

        item.click();
        EXPECT_TRUE(item.checked()) << c.name;
        EXPECT_EQ(app.history().keeping(), c.ticked) << c.name;
    }
}

// A portable store: the history is kept for the run and nothing of it is written here.
TEST_F(HistoryApp, APortableStoreKeepsTheHistoryForTheRunOnly) {
    platform.files.files[platform.files.full("svlt.ini")] = "";
    start();
    ASSERT_TRUE(sv().mnuSameDir->checked());
    EXPECT_EQ(history().keeping(), Keeping::RunOnly);
    EXPECT_EQ(history().why(), Why::PortableStore);
    copyAt(u"on a borrowed machine", 1);
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"on a borrowed machine"}));
    EXPECT_FALSE(platform.history.exists);

    // Back to the usual folder: the file is used again, with this run's texts in it.
    sv().mnuSameDir->click();
    ASSERT_FALSE(sv().mnuSameDir->checked());
    EXPECT_EQ(history().keeping(), Keeping::File);
    EXPECT_EQ(textsOf(platform.history.kept),
              (std::vector<std::u16string>{u"on a borrowed machine"}));

    sv().mnuSameDir->click();
    EXPECT_EQ(history().keeping(), Keeping::RunOnly);
    EXPECT_FALSE(platform.history.isOpen);
}

TEST_F(HistoryApp, AFileThatCannotBeHadIsToldAndTheRunGoesOn) {
    platform.history.opens = HistoryStore::Opened::Unwritable;
    start();
    EXPECT_EQ(history().keeping(), Keeping::RunOnly);
    EXPECT_EQ(history().why(), Why::FolderNotWritable);
    EXPECT_TRUE(toldOf(platform, u"cannot be kept in"));
    copyAt(u"text", 1);
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"text"}));
}

TEST_F(HistoryApp, ADamagedFileSetAsideIsTold) {
    platform.history.opens = HistoryStore::Opened::SetAside;
    start();
    EXPECT_EQ(history().keeping(), Keeping::File);
    EXPECT_TRUE(toldOf(platform, u"history-damaged-1.sqlite3"));
}

TEST_F(HistoryApp, AFailedWriteIsToldOnceAndTheHistoryStaysInMemory) {
    start();
    copyAt(u"first", 1);
    platform.history.failWrites = true;
    copyAt(u"second", 2);
    copyAt(u"third", 3);
    EXPECT_EQ(history().keeping(), Keeping::RunOnly);
    EXPECT_EQ(history().why(), Why::WriteFailed);
    EXPECT_EQ(textsOf(history()), (std::vector<std::u16string>{u"third", u"second", u"first"}));
    EXPECT_EQ(textsOf(platform.history.kept), (std::vector<std::u16string>{u"first"}));
    EXPECT_EQ(toldOf(platform, u"could not be written"), 1);
}

// The History window's line on where the texts are: each way of keeping them, and why.
TEST(HistoryWhereKept, SaysWhereOrWhyNot) {
    using Opened = HistoryStore::Opened;
    struct Case {
        const char* what;
        bool portable, on;
        Opened opens;
        bool writesFail;
        std::u16string says;
    };
    const Case cases[] = {
        {"a file", false, true, Opened::Ready, false, u"kept in \"history.sqlite3\""},
        {"off", false, false, Opened::Ready, false, u"\"Keep a history\" is off"},
        {"portable", true, true, Opened::Ready, false, u"nothing of the history is written"},
        {"no file", false, true, Opened::Unwritable, false, u"cannot be made or written"},
        {"a failed write", false, true, Opened::Ready, true, u"could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakePlatform p;
        if (c.portable) p.files.files[p.files.full("svlt.ini")] = "";
        if (!c.on) p.settings.keys["Software\\ovx\\svlt"]["Keep History"] = {1, "False"};
        p.history.opens = c.opens;
        App a(p.ports(), u"");
        ASSERT_TRUE(a.start());
        p.history.failWrites = c.writesFail;
        p.clipboard.copyText(u"text");
        a.sv().Timer1.tick();
        const std::u16string line = a.historyKeeping().whereKept();
        EXPECT_NE(line.find(c.says), std::u16string::npos) << fake::utf8(line);
    }
}

// Every word must occur, in any order, case folded in any script; CJK and emoji as they are.
TEST(HistorySearch, EveryWordIgnoringCase) {
    History history;
    const std::u16string texts[] = {
        u"Hello World",           // 0
        u"Καλημέρα κόσμε",        // 1
        u"ΣΊΣΥΦΟΣ",               // 2: final sigma
        u"Привет, Мир",           // 3
        u"東京タワーへ行く",      // 4
        u"\U0001F389 party time", // 5
        u"Straße",                // 6
        u"\U00010400 Deseret",    // 7: a capital beyond the BMP
        u"ﬁle ǅ",                 // 8: ligature and titlecase digraph
    };
    for (const std::u16string& t : texts)
        history.record(t, 1);
    struct Case {
        std::u16string query;
        std::vector<int> found; // indexes into texts
    };
    const Case cases[] = {
        {u"hello world", {0}},
        {u"WORLD hello", {0}},
        {u"world nowhere", {}},
        {u"hello\u3000WORLD", {0}}, // ideographic space splits words
        {u"hello\u00A0world", {0}}, // so does a no-break space
        {u"lo wor", {0}},
        {u"ΚΑΛΗΜΈΡΑ", {1}},
        {u"καλημερα", {}}, // accents are not stripped
        {u"σίσυφος", {2}}, // ς and Σ are one letter
        {u"мир ПРИВЕТ", {3}},
        {u"東京 行く", {4}},
        {u"京タ", {4}},
        {u"\U0001F389", {5}},
        {u"PARTY \U0001F389", {5}},
        {u"\U0001F388", {}}, // another emoji
        {u"STRASSE", {}},    // simple folding: ß is not "ss"
        {u"straße", {6}},
        {u"\U00010428", {7}}, // its small form
        {u"ǆ", {8}},
        {u"ﬁ", {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fake::utf8(c.query));
        std::vector<std::u16string> expected;
        // Newest first: the last recorded text comes first.
        for (auto it = c.found.rbegin(); it != c.found.rend(); ++it)
            expected.push_back(texts[*it]);
        std::vector<std::u16string> got;
        for (const HistoryEntry* e : history.search(c.query))
            got.push_back(e->text);
        EXPECT_EQ(got, expected);
    }
    EXPECT_EQ(history.search(u"").size(), std::size(texts));
    EXPECT_EQ(history.search(u" \t\u2003 ").size(), std::size(texts)) << "no words: everything";
}

// The table against Unicode's own: simple foldings (C and S) taken, full (F) and Turkic (T) ones
// not; runs of every other code point; the planes beyond the BMP.
TEST(HistorySearch, FoldsByUnicodesSimpleFolding) {
    struct Case {
        char32_t from, to;
    };
    const Case cases[] = {
        {U'A', U'a'},
        {U'z', U'z'},
        {U'\u0100', U'\u0101'}, // A with macron
        {U'\u0101', U'\u0101'},
        {U'\u012F', U'\u012F'},
        {U'\u012E', U'\u012F'},
        {U'\u0130', U'\u0130'}, // dotted I: only full and Turkic foldings
        {U'\u1E9E', U'\u00DF'}, // capital sharp s: the simple folding
        {U'\u1F88', U'\u1F80'},
        {U'\u03C2', U'\u03C3'},
        {U'\u0345', U'\u03B9'},
        {U'\u13F8', U'\u13F0'},
        {U'\uAB70', U'\u13A0'}, // Cherokee folds to capitals
        {U'\u2C2F', U'\u2C5F'},
        {U'\uA7C0', U'\uA7C1'},
        {U'\uFF21', U'\uFF41'},
        {U'\U00010400', U'\U00010428'},
        {U'\U0001E921', U'\U0001E943'},
        {U'\u6771', U'\u6771'},
        {U'\U0001F389', U'\U0001F389'},
        {U'\U0010FFFF', U'\U0010FFFF'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(foldCase(c.from)), static_cast<std::uint32_t>(c.to))
            << std::hex << static_cast<std::uint32_t>(c.from);
}

// A lone surrogate (a clipboard may hold one) is searched as itself and breaks nothing.
TEST(HistorySearch, ALoneSurrogateIsItself) {
    History history;
    history.record(u"a\xD800z", 1);
    history.record(u"\U00010400", 2);
    EXPECT_EQ(history.search(u"A\xD800").size(), 1u);
    EXPECT_EQ(history.search(u"Z").size(), 1u);
    EXPECT_EQ(history.search(u"\U00010428").size(), 1u);
}

} // namespace
} // namespace snipvault::test
