#include "platform/posix/InstanceLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace snipvault {
namespace {

using test::ScopedEnv;
using test::TempFolder;

class InstanceLockTest : public ::testing::Test {
  protected:
    TempFolder dir;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().c_str()};
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").c_str()};
};

// A start that only asks whether the program runs sees the lock of the one that holds it, and
// takes nothing from it.
TEST_F(InstanceLockTest, AskingSeesTheHolderAndTakesNothing) {
    EXPECT_FALSE(posix::InstanceLock::heldNow());
    {
        posix::InstanceLock running;
        ASSERT_FALSE(running.heldElsewhere());
        EXPECT_TRUE(posix::InstanceLock::heldNow());
        posix::InstanceLock second;
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_TRUE(posix::InstanceLock::heldNow());
    }
    EXPECT_FALSE(posix::InstanceLock::heldNow());
}

// One that asks at the very moment a program starts holds the lock for a moment, shared: the
// program waits that out rather than take the asker for a running instance and end.
TEST_F(InstanceLockTest, AStartWaitsOutOneThatOnlyAsks) {
    const std::string path = posix::InstanceLock::path();
    ASSERT_FALSE(path.empty());
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    std::thread asker([fd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(fd);
    });
    posix::InstanceLock starting;
    EXPECT_FALSE(starting.heldElsewhere());
    asker.join();
    EXPECT_TRUE(posix::InstanceLock::heldNow());
}

} // namespace
} // namespace snipvault
