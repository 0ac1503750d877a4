#include "platform/posix/PosixFiles.h"

#include "FatFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace snipvault {
namespace {

using test::modeOf;
using test::readFile;
using test::ScopedEnv;
using test::ScopedUmask;
using test::TempFolder;
using test::writeFile;

// Hidden names are counted too, so a temporary file that a save forgot shows up in the number.
std::size_t entriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Both members are made anew for each test, so nothing the object remembers from one call to the
// next reaches another test.
class PosixFilesTest : public ::testing::Test {
  protected:
    TempFolder dir;
    posix::PosixFiles files;
};

TEST_F(PosixFilesTest, ReadOrCreateMakesAPrivateEmptyFile) {
    // With a umask of 0 no bits are taken away by the system, so the 0600 below has to be what the
    // code itself asks for.
    ScopedUmask open(0);
    EXPECT_EQ(files.readOrCreate(dir / "svlt.ini"), std::string());
    EXPECT_EQ(modeOf(dir / "svlt.ini"), 0600u);
    writeFile(dir / "svlt.ini", std::string("a\0b\r\n", 5));
    EXPECT_EQ(files.readOrCreate(dir / "svlt.ini"), std::string("a\0b\r\n", 5));
    // A parent folder that is missing is not created, and a folder is not a file. Both give
    // nullopt rather than empty text, which is what a file just created gives.
    EXPECT_EQ(files.readOrCreate(dir / "missing/svlt.ini"), std::nullopt);
    EXPECT_EQ(files.readOrCreate(dir.path()), std::nullopt);
}

TEST_F(PosixFilesTest, ReplaceWritesAPrivateFileAndLeavesNoTemporaryFile) {
    ScopedUmask open(0);
    writeFile(dir / "svlt.ini", "old");
    ::chmod((dir / "svlt.ini").c_str(), 0644);
    // The old file is 0644 here; its mode must not pass to the new content.
    ASSERT_TRUE(files.replace(dir / "svlt.ini", "new content"));
    EXPECT_EQ(readFile(dir / "svlt.ini"), "new content");
    EXPECT_EQ(modeOf(dir / "svlt.ini"), 0600u);
    ASSERT_TRUE(files.replace(dir / "fresh.ini", ""));
    EXPECT_EQ(modeOf(dir / "fresh.ini"), 0600u);
    // The two are svlt.ini and fresh.ini; a temporary file left behind would be a third.
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

// Leftovers are looked for at start; one too young to be known as such then is removed by a
// later save once it is old enough, and a save after that finds a clean folder.
TEST_F(PosixFilesTest, ALeftoverTooYoungAtStartGoesAtALaterSave) {
    // The shape of a temporary name for svlt.ini: a dot, the name of the target, a dot and six
    // more characters.
    const std::string leftover = dir / ".svlt.ini.Ab3dE9";
    writeFile(dir / "svlt.ini", "old");
    writeFile(leftover, "half");
    ASSERT_EQ(files.readOrCreate(dir / "svlt.ini"), "old");
    ASSERT_TRUE(std::filesystem::exists(leftover));
    // The leftover is only moments old, so this save has to spare it: by its age it could belong
    // to a save still under way.
    ASSERT_TRUE(files.replace(dir / "svlt.ini", "one"));
    ASSERT_TRUE(std::filesystem::exists(leftover));
    // Sets the access and modification times back by 60 seconds, which spares the test a real
    // wait.
    const timespec aMinuteAgo[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), aMinuteAgo, 0), 0);
    ASSERT_TRUE(files.replace(dir / "svlt.ini", "two"));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    ASSERT_TRUE(files.replace(dir / "svlt.ini", "three"));
    EXPECT_EQ(readFile(dir / "svlt.ini"), "three");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST_F(PosixFilesTest, ReplaceFollowsASymbolicLink) {
    writeFile(dir / "real.ini", "old");
    ::symlink((dir / "real.ini").c_str(), (dir / "svlt.ini").c_str());
    // A rename over the given name would put an ordinary file in place of the link and leave
    // real.ini with the old text, so the link has to be followed first.
    ASSERT_TRUE(files.replace(dir / "svlt.ini", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "svlt.ini"));
    EXPECT_EQ(readFile(dir / "real.ini"), "new");
}

TEST_F(PosixFilesTest, FailedReplaceOnAReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    writeFile(dir / "svlt.ini", "old");
    ::chmod(dir.path().c_str(), 0500);
    // svlt.ini itself can still be written, but no new file can be made beside it. The call has to
    // fail rather than fall back to writing in place, where a failure midway would lose the old
    // text.
    EXPECT_FALSE(files.replace(dir / "svlt.ini", "new"));
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(readFile(dir / "svlt.ini"), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A FAT stick through FUSE refuses every mode (ENOSYS): the store is still made there, saved
// over and saved again, and no temporary file is left.
TEST(PosixFilesOnFat, TheStoreIsMadeAndSavedWhereModesCannotBeSet) {
    test::FatFolder fat;
    SNIPVAULT_NEED_FAT(fat);
    writeFile(fat / "probe", "");
    ASSERT_NE(::chmod((fat / "probe").c_str(), 0600), 0);
    ASSERT_EQ(errno, ENOSYS);
    ::unlink((fat / "probe").c_str());
    posix::PosixFiles files;
    EXPECT_EQ(files.readOrCreate(fat / "svlt.ini"), std::string());
    ASSERT_TRUE(files.replace(fat / "svlt.ini", "first"));
    ASSERT_TRUE(files.replace(fat / "svlt.ini", "second"));
    EXPECT_EQ(readFile(fat / "svlt.ini"), "second");
    EXPECT_EQ(entriesIn(fat.path()), 1u);
}

// A store the user made read-only stays, also for root, whom modes do not stop, and also where
// a link of the user's names it; a file with its owner's write bit is replaced whatever the rest.
TEST_F(PosixFilesTest, AReadOnlyFileIsLeftAsItIs) {
    struct Case {
        unsigned mode;
        bool replaced;
    };
    const Case cases[] = {{0444, false}, {0400, false}, {0555, false}, {0200, true}, {0644, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        writeFile(dir / "real.ini", "old");
        ::chmod((dir / "real.ini").c_str(), c.mode);
        ::symlink("real.ini", (dir / "link.ini").c_str());
        for (const char* name : {"real.ini", "link.ini"}) {
            EXPECT_EQ(files.replace(dir / name, "new"), c.replaced);
            EXPECT_EQ(readFile(dir / "real.ini"), c.replaced ? "new" : "old");
            EXPECT_EQ(modeOf(dir / "real.ini"), c.replaced ? 0600u : c.mode);
        }
        ::unlink((dir / "link.ini").c_str());
        ::unlink((dir / "real.ini").c_str());
        EXPECT_EQ(entriesIn(dir.path()), 0u);
    }
}

// A full disk, which also stops root: the file size limit makes the write fail midway.
TEST_F(PosixFilesTest, WriteThatFailsMidwayKeepsTheOldFile) {
    writeFile(dir / "svlt.ini", "old");
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Passing the limit raises SIGXFSZ, which ends the process by default. Once it is ignored, the
    // write returns an error that replace can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without root. Of the 100000 bytes
    // at most 1024 fit, so the failure comes after some data is written.
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is checked only after the limit is back, because the limit holds for every file
    // this process writes.
    bool ok = files.replace(dir / "svlt.ini", std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(dir / "svlt.ini"), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST_F(PosixFilesTest, ExistsOnlyForOrdinaryVisibleFiles) {
    writeFile(dir / "svlt.ini", "x");
    writeFile(dir / ".hidden.ini", "x");
    std::filesystem::create_directory(dir / "folder.ini");
    struct Case {
        std::string pattern;
        bool exists;
    };
    // "*.ini" would fit the hidden file and the folder as well, but svlt.ini alone makes it true.
    // ".h*" asks for the hidden file outright and still finds nothing, and "f*" fits only the
    // folder.
    const Case cases[] = {
        {dir / "svlt.ini", true},    {dir / "missing.ini", false}, {dir / ".hidden.ini", false},
        {dir / "folder.ini", false}, {dir / "*.ini", true},        {dir / "s?lt.*", true},
        {dir / ".h*", false},        {dir / "f*", false},          {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.exists(c.pattern), c.exists) << c.pattern;
}

TEST_F(PosixFilesTest, RelativeNamesAreTakenFromTheCurrentDirectory) {
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    writeFile("svlt.ini", "x");
    // The results are kept and checked after the old directory is back, so that a failed check
    // cannot leave later tests in this folder.
    bool found = files.exists("svlt.ini");
    files.remove("svlt.ini");
    files.remove("svltprefs.ini"); // missing: ignored
    bool gone = !std::filesystem::exists(dir / "svlt.ini");
    std::filesystem::current_path(old);
    EXPECT_TRUE(found);
    EXPECT_TRUE(gone);
}

TEST_F(PosixFilesTest, SameFileComparesWhatTheNamesLeadTo) {
    writeFile(dir / "a", "x");
    writeFile(dir / "b", "x");
    ::link((dir / "a").c_str(), (dir / "hard").c_str());
    // Files are compared by identity: "a" and "b" have equal contents and are different, while a
    // hard link is the same file under another name. Two missing names are not the same file, even
    // when spelled alike.
    EXPECT_TRUE(files.sameFile(dir / "a", dir.path() + "/./a"));
    EXPECT_TRUE(files.sameFile(dir / "a", dir / "hard"));
    EXPECT_FALSE(files.sameFile(dir / "a", dir / "b"));
    EXPECT_FALSE(files.sameFile(dir / "missing", dir / "missing"));
}

TEST_F(PosixFilesTest, WindowsDirectoryIsAPrivateDataFolder) {
    ScopedUmask open(0);
    {
        ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(files.defaultStoreFolder(), dir / "data/svlt");
        EXPECT_EQ(modeOf(dir / "data"), 0700u);
        EXPECT_EQ(modeOf(dir / "data/svlt"), 0700u);
    }
    ScopedEnv home("HOME", (dir / "home").c_str());
    for (const char* data : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedEnv xdg("XDG_DATA_HOME", data);
        EXPECT_EQ(files.defaultStoreFolder(), dir / "home/.local/share/svlt");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.local/share/svlt"));
    EXPECT_EQ(modeOf(dir / "home/.local"), 0700u);
    EXPECT_EQ(files.separator(), '/');
}

// Another user's files and links need a second user; root can make them on its behalf.
constexpr uid_t kOtherUser = 65534;
bool canGiveAway() {
    return ::geteuid() == 0;
}

TEST_F(PosixFilesTest, OwnFileMeansTheLinkAndItsTargetAreTheUsers) {
    writeFile(dir / "mine", "x");
    std::filesystem::create_directory(dir / "folder");
    ::symlink((dir / "mine").c_str(), (dir / "link-to-mine").c_str());
    ::symlink((dir / "missing").c_str(), (dir / "dangling").c_str());
    ::symlink((dir / "folder").c_str(), (dir / "link-to-folder").c_str());
    struct Case {
        std::string name;
        bool own;
    };
    // The user owns the folder as well, but only an ordinary file counts, reached directly or
    // through a link. A dangling link has no target that could be owned.
    std::vector<Case> cases = {{"mine", true},    {"link-to-mine", true},    {"dangling", false},
                               {"folder", false}, {"link-to-folder", false}, {"missing", false}};
    if (canGiveAway()) {
        writeFile(dir / "theirs", "x");
        ::chown((dir / "theirs").c_str(), kOtherUser, kOtherUser);
        ::symlink((dir / "theirs").c_str(), (dir / "link-to-theirs").c_str());
        ::symlink((dir / "mine").c_str(), (dir / "their-link-to-mine").c_str());
        ::lchown((dir / "their-link-to-mine").c_str(), kOtherUser, kOtherUser);
        // In each row a different part is foreign: the file, the target of the link, or the link
        // alone. lchown changes the link and not what it points to, so "mine" stays the user's.
        cases.insert(cases.end(),
                     {{"theirs", false}, {"link-to-theirs", false}, {"their-link-to-mine", false}});
    }
    for (const auto& c : cases)
        EXPECT_EQ(files.isOwnFile(dir / c.name), c.own) << c.name;
}

// Someone who may write the folder plants a link to a file of the user's: the program neither
// writes through it nor deletes it, and the file it names is untouched.
TEST_F(PosixFilesTest, ALinkOrFileOfAnotherUserIsNeitherReplacedNorRemoved) {
    if (!canGiveAway()) GTEST_SKIP() << "making another user's files needs root";
    writeFile(dir / "precious", "the user's own file");
    ::symlink((dir / "precious").c_str(), (dir / "svlt.ini").c_str());
    ::lchown((dir / "svlt.ini").c_str(), kOtherUser, kOtherUser);
    writeFile(dir / "planted.ini", "theirs");
    ::chown((dir / "planted.ini").c_str(), kOtherUser, kOtherUser);
    // The test runs as root, whom file permissions would not stop, so a refusal here can only come
    // from a look at the owner.
    for (const char* name : {"svlt.ini", "planted.ini"}) {
        EXPECT_FALSE(files.replace(dir / name, "overwritten")) << name;
        files.remove(dir / name);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "svlt.ini"));
    EXPECT_EQ(readFile(dir / "precious"), "the user's own file");
    EXPECT_EQ(readFile(dir / "planted.ini"), "theirs");
    // The link, the file it names and planted.ini; a refused replace leaves no temporary file
    // either.
    EXPECT_EQ(entriesIn(dir.path()), 3u);
}

// A sparse file of a terabyte: its size is told, nothing is read, nothing is allocated for it.
TEST_F(PosixFilesTest, AFileFarTooLargeIsNotRead) {
    const std::uint64_t terabyte = std::uint64_t{1} << 40;
    writeFile(dir / "svlt.ini", "");
    // truncate sets the length without storing data, so the file takes next to no room on disk.
    ASSERT_EQ(::truncate((dir / "svlt.ini").c_str(), static_cast<off_t>(terabyte)), 0);
    EXPECT_EQ(files.fileSize(dir / "svlt.ini"), terabyte);
    // A file too large to read gives the same nothing as one that cannot be opened; fileSize is
    // what tells the two apart.
    EXPECT_EQ(files.readOrCreate(dir / "svlt.ini"), std::nullopt);
    EXPECT_EQ(files.fileSize(dir / "svlt.ini"), terabyte);
    EXPECT_EQ(files.fileSize(dir.path()), std::nullopt);
    EXPECT_EQ(files.fileSize(dir / "missing"), std::nullopt);
}

// What tells another writer's save from none: the stamp moves with a write, a replacement and
// a touch, and stays while nothing happens.
TEST_F(PosixFilesTest, AStampMovesWithEveryWriteAndOnlyThen) {
    const std::string store = dir / "svlt.ini";
    EXPECT_EQ(files.stamp(store), std::nullopt);
    writeFile(store, "one");
    const auto first = files.stamp(store);
    ASSERT_TRUE(first);
    EXPECT_EQ(files.stamp(store), first);
    EXPECT_EQ(files.read(store), "one");

    ASSERT_TRUE(files.replace(store, "one")); // the same bytes, another file
    EXPECT_NE(files.stamp(store), first);
    const auto replaced = files.stamp(store);
    const timespec later[2] = {{0, UTIME_OMIT}, {first->modified / 1000000000 + 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, store.c_str(), later, 0), 0);
    EXPECT_NE(files.stamp(store), replaced);
    EXPECT_EQ(files.read(dir / "missing"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing")) << "a read creates nothing";
}

TEST_F(PosixFilesTest, RenameNeverReplacesAFile) {
    writeFile(dir / "svlt.ini", "store");
    writeFile(dir / "svlt-kept-1.ini", "kept before");
    EXPECT_FALSE(files.rename(dir / "svlt.ini", dir / "svlt-kept-1.ini"));
    EXPECT_EQ(readFile(dir / "svlt-kept-1.ini"), "kept before");
    EXPECT_TRUE(files.rename(dir / "svlt.ini", dir / "svlt-kept-2.ini"));
    EXPECT_EQ(readFile(dir / "svlt-kept-2.ini"), "store");
    EXPECT_FALSE(std::filesystem::exists(dir / "svlt.ini"));
    EXPECT_FALSE(files.rename(dir / "missing", dir / "svlt-kept-3.ini"));
}

TEST_F(PosixFilesTest, MatchingListsTheFolderOrdinaryFilesByPattern) {
    for (const char* name : {"svlt.sync-conflict-1.ini", "svlt (conflicted copy).ini", "svlt.ini",
                             ".svlt-conflict-1.ini", "svlt-conflict-2.ini.tmp"})
        writeFile(dir / name, "x");
    std::filesystem::create_directory(dir / "svlt.sync-conflict-dir.ini");
    auto found = files.matching(dir.path() + "/", "svlt.sync-conflict-*.ini");
    EXPECT_EQ(found, std::vector<std::string>{dir / "svlt.sync-conflict-1.ini"});
    found = files.matching(dir.path() + "/", "svlt (*onflict*).ini");
    EXPECT_EQ(found, std::vector<std::string>{dir / "svlt (conflicted copy).ini"});
    EXPECT_TRUE(files.matching(dir.path() + "/", "svlt-conflict-*.ini").empty());
    EXPECT_TRUE(files.matching(dir / "missing/", "*").empty());
}

} // namespace
} // namespace snipvault
