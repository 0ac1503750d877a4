// The names a desktop's key service knows the program's keys by, and back.
#include "platform/dbus/DesktopHotkeys.h"

#include <gtest/gtest.h>

namespace snipvault::dbus {
namespace {

// The program's ten saved and eight recent texts.
constexpr int kSaved = 10, kRecent = 8;

TEST(DesktopHotkeys, EveryKeyIsNamedAndFoundByItsName) {
    std::vector<int> ids;
    for (int i = 0; i < kSaved; ++i)
        ids.push_back(i);
    for (int j = 0; j < kRecent; ++j)
        ids.push_back(kFirstRecentId + j);
    ids.push_back(kHistoryId);
    for (int id : ids) {
        const QString name = DesktopHotkeys::actionName(id);
        EXPECT_EQ(DesktopHotkeys::idOf(name), id) << name.toStdString();
        EXPECT_FALSE(DesktopHotkeys::description(id).startsWith(QLatin1String("Snipvault key")))
            << id;
    }
    EXPECT_EQ(DesktopHotkeys::actionName(kHistoryId), QLatin1String("history"));
    for (const char* stranger : {"text-0", "text-11", "recent-9", "key-30", "History", ""})
        EXPECT_EQ(DesktopHotkeys::idOf(QLatin1String(stranger)), -1) << stranger;
}

} // namespace
} // namespace snipvault::dbus
