#include "platform/linux/InotifyWatch.h"

#include "../posix/TempFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace snipvault {
namespace {

using test::TempFolder;
using test::writeFile;

bool spinUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class InotifyWatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "InotifyWatchTest";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        writeFile(dir / "svlt.ini", "first");
        ASSERT_TRUE(watch.watch(dir / "svlt.ini", [this] { ++told; }));
    }
    void expectTold() {
        EXPECT_TRUE(spinUntil([this] { return told > 0; }));
    }

    TempFolder dir;
    session::InotifyWatch watch;
    int told = 0;
};

TEST_F(InotifyWatchTest, ToldOfEveryWayTheFileChanges) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> change;
    };
    const Case cases[] = {
        {"written in place", [](const TempFolder& d) { writeFile(d / "svlt.ini", "in place"); }},
        {"renamed over",
         [](const TempFolder& d) {
             writeFile(d / ".svlt.ini.tmp", "renamed");
             std::rename((d / ".svlt.ini.tmp").c_str(), (d / "svlt.ini").c_str());
         }},
        {"removed", [](const TempFolder& d) { std::remove((d / "svlt.ini").c_str()); }},
        {"created", [](const TempFolder& d) { writeFile(d / "svlt.ini", "new"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told = 0;
        c.change(dir);
        expectTold();
    }
}

// Another file of the folder is no change; a second watch on a file written after it shows that
// its events came.
TEST_F(InotifyWatchTest, AnotherFileOfTheFolderIsNoChange) {
    session::InotifyWatch sentinel;
    int sentinelTold = 0;
    ASSERT_TRUE(sentinel.watch(dir / "sentinel", [&sentinelTold] { ++sentinelTold; }));
    writeFile(dir / "svlt-conflict-1.ini", "other");
    writeFile(dir / "svlt.ini.tmp", "other");
    writeFile(dir / "sentinel", "after");
    EXPECT_TRUE(spinUntil([&sentinelTold] { return sentinelTold > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

TEST_F(InotifyWatchTest, ALaterWatchFollowsTheNewPath) {
    TempFolder other;
    ASSERT_TRUE(watch.watch(other / "svlt.ini", [this] { ++told; }));
    writeFile(other / "svlt.ini", "new place");
    expectTold();
    EXPECT_FALSE(watch.watch(dir / "missing/svlt.ini", [] {})) << "no folder to watch";
}

} // namespace
} // namespace snipvault
