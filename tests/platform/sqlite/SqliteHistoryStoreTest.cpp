#include "platform/sqlite/SqliteHistoryStore.h"

#include "../posix/TempFolder.h"
#include "app/App.h"
#include "history/History.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace snipvault::test {
namespace {

using Opened = HistoryStore::Opened;
using sqlite::SqliteHistoryStore;

std::vector<std::u16string> textsOf(const std::vector<KeptText>& kept) {
    std::vector<std::u16string> texts;
    for (const KeptText& k : kept)
        texts.push_back(k.text);
    return texts;
}

std::u16string numbered(int round, int i) {
    const std::string s = std::to_string(round) + ":" + std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

// Texts any clipboard may hold: beyond the BMP, a lone surrogate, a NUL, the longest.
const std::vector<std::u16string> kOddTexts = {
    u"plain",
    u"\U0001F389 \u00E9t\u00E9 \u6771\u4EAC",
    u"a\xD800z",
    std::u16string(u"nul\0in", 6),
    std::u16string(65536, u'\u00FF'),
};

TEST(SqliteHistoryStore, AReopenedFileHoldsWhatWasCommitted) {
    TempFolder dir;
    const std::string path = dir / "svlt/history.sqlite3";
    {
        ScopedUmask loose(0);
        SqliteHistoryStore store(path);
        EXPECT_FALSE(std::filesystem::exists(dir / "svlt")) << "nothing is made before open()";
        ASSERT_EQ(store.open(), Opened::Ready);
        int when = 100;
        for (const std::u16string& t : kOddTexts)
            ASSERT_TRUE(store.put({t, ++when}, {}));
        ASSERT_TRUE(store.put({u"plain", 200}, {}));                // a repeat moves up
        ASSERT_TRUE(store.put({u"last", 201}, {u"a\xD800z"}));      // and one goes with it
        ASSERT_TRUE(store.remove({std::u16string(u"nul\0in", 6)})); // and one by itself
        EXPECT_EQ(modeOf(path), 0600u) << "whatever the umask";
    }
    SqliteHistoryStore again(path);
    ASSERT_EQ(again.open(), Opened::Ready);
    const std::vector<KeptText> expected = {
        {u"last", 201},
        {u"plain", 200},
        {std::u16string(65536, u'\u00FF'), 105},
        {u"\U0001F389 \u00E9t\u00E9 \u6771\u4EAC", 102},
    };
    EXPECT_TRUE(again.load() == expected);
    EXPECT_EQ(textsOf(again.load()).size(), expected.size());

    ASSERT_TRUE(again.clear());
    again.close();
    ASSERT_EQ(again.open(), Opened::Ready);
    EXPECT_TRUE(again.load().empty());
    EXPECT_TRUE(again.deleteFile());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SqliteHistoryStore, AFileOfTooLooseAModeIsMadeTheUsersOnly) {
    TempFolder dir;
    const std::string path = dir / "history.sqlite3";
    writeFile(path, "");
    ::chmod(path.c_str(), 0644);
    SqliteHistoryStore store(path);
    ASSERT_EQ(store.open(), Opened::Ready);
    EXPECT_EQ(modeOf(path), 0600u);
}

// A child inserts texts in a loop and reports each commit; it is killed at a random moment, over
// and over, on one file. Each time the file opens as it was and holds every reported text. Each
// insert drops the text two before it, so a half-done transaction would show as three texts of
// one round, or one.
TEST(SqliteHistoryStore, AKillDuringInsertsLosesNothingCommitted) {
    TempFolder dir;
    const std::string path = dir / "history.sqlite3";
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> waitMicros(0, 8000);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            SqliteHistoryStore store(path);
            if (store.open() != Opened::Ready) ::_exit(3);
            const int opened = 0;
            if (::write(pipe[1], &opened, sizeof opened) != sizeof opened) ::_exit(5);
            for (int i = 1;; ++i) {
                std::vector<std::u16string> dropped;
                if (i > 2) dropped.push_back(numbered(round, i - 2));
                if (!store.put({numbered(round, i), i}, dropped)) ::_exit(4);
                if (::write(pipe[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
        }
        ::close(pipe[1]);
        // Most kills come while it inserts; some, at once, while it opens the file.
        int i = 0;
        if (round % 10 != 0) {
            ASSERT_EQ(::read(pipe[0], &i, sizeof i), static_cast<ssize_t>(sizeof i));
        }
        ::usleep(static_cast<useconds_t>(waitMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
        int committed = 0;
        while (::read(pipe[0], &i, sizeof i) == sizeof i)
            committed = i;
        ::close(pipe[0]);

        SqliteHistoryStore store(path);
        ASSERT_EQ(store.open(), Opened::Ready);
        std::set<std::u16string> ofRound;
        for (const std::u16string& t : textsOf(store.load()))
            if (t.rfind(numbered(round, 0).substr(0, numbered(round, 0).size() - 1), 0) == 0)
                ofRound.insert(t);
        // The last reported text and the one before it; or, when the next commit was done but
        // not yet reported, that one instead of the oldest.
        auto kept = [&](int from, int to) {
            std::set<std::u16string> s;
            for (int n = std::max(from, 1); n <= to; ++n)
                s.insert(numbered(round, n));
            return s;
        };
        EXPECT_TRUE(ofRound == kept(committed - 1, committed) ||
                    ofRound == kept(committed, committed + 1))
            << committed << " reported, " << ofRound.size() << " found";
    }
}

TEST(SqliteHistoryStore, ADamagedFileIsSetAsideAndANewOneStarted) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& good)> damage;
    };
    const Case cases[] = {
        {"not a database", [](const std::string&) { return std::string(8192, 'x'); }},
        {"cut short", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"a page overwritten",
         [](const std::string& good) {
             std::string bad = good;
             for (std::size_t i = 4096 * 2; i < 4096 * 3 && i < bad.size(); ++i)
                 bad[i] = static_cast<char>(0xA5);
             return bad;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "history.sqlite3";
        {
            SqliteHistoryStore store(path);
            ASSERT_EQ(store.open(), Opened::Ready);
            for (int i = 0; i < 200; ++i)
                ASSERT_TRUE(store.put({numbered(0, i) + std::u16string(300, u'.'), i}, {}));
        }
        const std::string damaged = c.damage(readFile(path));
        writeFile(path, damaged);

        SqliteHistoryStore store(path);
        ASSERT_EQ(store.open(), Opened::SetAside);
        EXPECT_EQ(store.setAsideAs(), dir / "history-damaged-1.sqlite3");
        EXPECT_EQ(readFile(dir / "history-damaged-1.sqlite3"), damaged) << "kept as it was";
        EXPECT_TRUE(store.load().empty());
        ASSERT_TRUE(store.put({u"new", 1}, {}));
        EXPECT_EQ(modeOf(path), 0600u);

        // Damaged again: the first one kept is not replaced.
        store.close();
        writeFile(path, damaged);
        ASSERT_EQ(store.open(), Opened::SetAside);
        EXPECT_EQ(store.setAsideAs(), dir / "history-damaged-2.sqlite3");
        EXPECT_EQ(readFile(dir / "history-damaged-1.sqlite3"), damaged);
    }
}

// Runs check in a child process as a user whom permissions bind (nobody, when the tests run as
// root), so a folder without write permission refuses it as it would refuse the user.
void asBoundUser(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SqliteHistoryStore, AFolderThatCannotBeWrittenHasNoHistory) {
    TempFolder dir;
    const std::string empty = dir / "empty";
    const std::string withFile = dir / "with-file";
    ::mkdir(empty.c_str(), 0700);
    ::mkdir(withFile.c_str(), 0700);
    {
        SqliteHistoryStore store(withFile + "/history.sqlite3");
        ASSERT_EQ(store.open(), Opened::Ready);
        ASSERT_TRUE(store.put({u"kept", 1}, {}));
    }
    // Open to the user who runs the check, but not writable: a file there can be read, yet no
    // journal can be made beside it.
    for (const std::string& folder : {dir.path(), empty, withFile}) {
        ::chmod(folder.c_str(), 0555);
        if (folder != dir.path()) ::chmod((folder + "/history.sqlite3").c_str(), 0666);
    }
    asBoundUser([&] {
        SqliteHistoryStore none(empty + "/history.sqlite3");
        SqliteHistoryStore journalless(withFile + "/history.sqlite3");
        SqliteHistoryStore missingFolder(dir / "missing/history.sqlite3");
        return none.open() == Opened::Unwritable && journalless.open() == Opened::Unwritable &&
               missingFolder.open() == Opened::Unwritable && !none.put({u"x", 1}, {}) &&
               !std::filesystem::exists(empty + "/history.sqlite3");
    });
    for (const std::string& folder : {dir.path(), empty, withFile})
        ::chmod(folder.c_str(), 0700);
    SqliteHistoryStore store(withFile + "/history.sqlite3");
    ASSERT_EQ(store.open(), Opened::Ready);
    EXPECT_EQ(textsOf(store.load()), std::vector<std::u16string>{u"kept"}) << "left as it was";
}

// The program on the fake platform but with this file: what was copied is there at the next
// start; a damaged file is set aside and the user told its new name; in a folder that cannot be
// written the program runs on, keeping the history for the run, and says so.
TEST(SqliteHistoryStore, TheProgramOnARealFile) {
    TempFolder dir;
    const std::string path = dir / "data/history.sqlite3";
    auto run = [&](const std::function<void(fake::FakePlatform&, App&)>& act) {
        fake::FakePlatform platform;
        SqliteHistoryStore store(path);
        Ports ports = platform.ports();
        ports.history = &store;
        App app(ports, u"");
        if (!app.start()) return false;
        act(platform, app);
        return true;
    };
    auto told = [](const fake::FakePlatform& platform, const std::u16string& words) {
        for (const std::u16string& m : platform.tray.messages)
            if (m.find(words) != std::u16string::npos) return true;
        return false;
    };
    ASSERT_TRUE(run([](fake::FakePlatform& platform, App& app) {
        for (const char16_t* t : {u"first", u"second"}) {
            platform.clipboard.copyText(t);
            app.sv().Timer1.tick();
        }
    }));
    ASSERT_TRUE(run([](fake::FakePlatform&, App& app) {
        ASSERT_EQ(app.history().keeping(), History::Keeping::File);
        ASSERT_EQ(app.history().entries().size(), 2u);
        EXPECT_EQ(app.history().entries()[0].text, u"second");
    }));

    writeFile(path, std::string(4096, 'x'));
    ASSERT_TRUE(run([&](fake::FakePlatform& platform, App& app) {
        EXPECT_TRUE(told(platform, u"history-damaged-1.sqlite3"));
        EXPECT_EQ(app.history().keeping(), History::Keeping::File);
        EXPECT_TRUE(app.history().entries().empty());
    }));

    ::unlink(path.c_str());
    ::chmod((dir / "data").c_str(), 0555);
    asBoundUser([&] {
        bool ok = false;
        const bool started = run([&](fake::FakePlatform& platform, App& app) {
            platform.clipboard.copyText(u"kept for the run");
            app.sv().Timer1.tick();
            ok = told(platform, u"cannot be kept in") &&
                 app.history().keeping() == History::Keeping::RunOnly &&
                 app.history().entries().size() == 1;
        });
        return started && ok;
    });
    ::chmod((dir / "data").c_str(), 0700);
}

} // namespace
} // namespace snipvault::test
