/*
 * Checks how AutostartEntry quotes a program path for the Exec line, and that the entry on disk
 * decides what enabled() reports. The second test points XDG_CONFIG_HOME at a temporary folder, so
 * the user's own autostart entries stay out of it.
 */
#include "platform/posix/AutostartEntry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace snipvault::test {
namespace {

using posix::AutostartEntry;

TEST(AutostartEntry, ExecQuotesEveryPath) {
    struct Case {
        const char* program;
        const char* exec;
    };
    // Two layers of escaping meet here: "$" gets a backslash inside the quotes, and the desktop
    // file's string value doubles that backslash. So $HOME turns into \\$HOME, one backslash into
    // four, and % into %%.
    const Case cases[] = {
        {"/usr/bin/snipvault", R"("/usr/bin/snipvault")"},
        {"/opt/My Tools/snipvault", R"("/opt/My Tools/snipvault")"},
        {"/home/a/$HOME/`x`/snipvault", R"("/home/a/\\$HOME/\\`x\\`/snipvault")"},
        {"/x/\"q\"/back\\slash/100%/sv", R"("/x/\\"q\\"/back\\\\slash/100%%/sv")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutostartEntry::execLine(c.program), c.exec) << c.program;
}

TEST(AutostartEntry, TheEntryIsTheStateAndNamesThisProgram) {
    TempFolder home;
    ScopedEnv config("XDG_CONFIG_HOME", home.path().c_str());
    AutostartEntry ours("/opt/My Tools/snipvault");
    EXPECT_FALSE(ours.enabled());
    EXPECT_TRUE(ours.setEnabled(false)) << "nothing to remove is no failure";

    ASSERT_TRUE(ours.setEnabled(true));
    const std::string path = home / "autostart/snipvault.desktop";
    EXPECT_NE(readFile(path).find("\nExec=\"/opt/My Tools/snipvault\"\n"), std::string::npos);
    EXPECT_TRUE(ours.enabled());
    EXPECT_FALSE(AutostartEntry("/usr/bin/snipvault").enabled()) << "another install's entry";

    ::unlink(path.c_str()); // removed by hand
    EXPECT_FALSE(ours.enabled());
    ASSERT_TRUE(ours.setEnabled(true));
    ASSERT_TRUE(ours.setEnabled(false));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace snipvault::test
