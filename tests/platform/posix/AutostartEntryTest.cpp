/*
 * Checks how the autostart desktop entry is written, read back and used as the on/off state. The
 * table tests pair unsafeReason, which decides whether a program and folder may be written at all,
 * with execLine, which turns the arguments into the Exec value; execArguments is tested as its
 * inverse. The last test takes one object through write, enabled, startsIn and remove on a real
 * file under a temporary XDG_CONFIG_HOME, and each of its steps builds on the file the step before
 * left.
 */
#include "platform/posix/AutostartEntry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace snipvault::test {
namespace {

using posix::AutostartEntry;
using Args = std::vector<std::string>;

// One table of program paths: the Exec value written by the desktop entry rules, and whether it
// is written at all (GLib and systemd must both run exactly that program).
TEST(AutostartEntry, ExecFollowsTheDesktopEntryRules) {
    struct Case {
        std::string program;
        const char* exec; // nullptr: refused
    };
    const Case cases[] = {
        {"/usr/bin/snipvault", R"(/usr/bin/snipvault --folder /home/a)"},
        {"/opt/My Tools/snipvault", R"("/opt/My Tools/snipvault" --folder /home/a)"},
        {"/opt/é ü/snipvault", R"("/opt/é ü/snipvault" --folder /home/a)"},
        {"/opt/a;b=c/snipvault", R"("/opt/a;b=c/snipvault" --folder /home/a)"},
        {"/opt/\"q\"/snipvault", nullptr},
        {"/opt/it's/snipvault", nullptr},
        {"/opt/$HOME/snipvault", nullptr},
        {"/opt/`x`/snipvault", nullptr},
        {"/opt/100%/snipvault", nullptr},
        {"/opt/back\\slash/snipvault", nullptr},
        {"/opt/line\nExec=touch /tmp/x/snipvault", nullptr},
        {"/opt/tab\there/snipvault", nullptr},
        {"/opt/\xff/snipvault", nullptr},
        {"snipvault", nullptr},
    };
    for (const Case& c : cases) {
        const Args args{c.program, "--folder", "/home/a"};
        // An empty reason means the pair may be written. The folder is the same plain one for all
        // rows, so a refusal can only come from the program path.
        const bool refused = !AutostartEntry::unsafeReason(c.program, "/home/a").empty();
        EXPECT_EQ(refused, c.exec == nullptr) << c.program;
        if (c.exec) {
            EXPECT_EQ(AutostartEntry::execLine(args), c.exec) << c.program;
        }
    }
}

// The folder is an argument after the program's name: quotes and "%" come through there, a
// backslash, "$" and "`" do not with systemd's generator.
TEST(AutostartEntry, TheFolderIsQuotedAndEscaped) {
    struct Case {
        std::string folder;
        const char* exec; // nullptr: refused
    };
    // A quote takes two layers of escaping: quoting puts a backslash before it, and the rules for
    // string values double that backslash, so one quote in the folder becomes two backslashes and
    // a quote. A "%" is doubled because a single one would start a field code such as %f.
    const Case cases[] = {
        {"/home/a/My Texts", R"(/p --folder "/home/a/My Texts")"},
        {"/home/a/\"q\" it's", R"(/p --folder "/home/a/\\"q\\" it's")"},
        {"/home/a/100%", R"(/p --folder "/home/a/100%%")"},
        {"/home/a/%f", R"(/p --folder "/home/a/%%f")"},
        {"/home/a/$HOME", nullptr},
        {"/home/a/`x`", nullptr},
        {"/home/a/back\\slash", nullptr},
        {"/home/a/line\nbreak", nullptr},
        {"relative", nullptr},
    };
    for (const Case& c : cases) {
        const bool refused = !AutostartEntry::unsafeReason("/p", c.folder).empty();
        EXPECT_EQ(refused, c.exec == nullptr) << c.folder;
        if (c.exec) {
            EXPECT_EQ(AutostartEntry::execLine({"/p", "--folder", c.folder}), c.exec);
        }
    }
}

// What is written reads back as the same arguments, by the rules alone, whatever the
// characters; values that break the rules read as nothing.
TEST(AutostartEntry, ExecReadsBackByTheRules) {
    // These rows go to execLine without asking unsafeReason, so characters that the tables above
    // refuse still have to survive the round trip.
    const Args odd[] = {
        {"/usr/bin/snipvault"},
        {"/a b/\"q\"/'s'/$x/`y`/100%/back\\slash/%f", "--folder", "/x y/\\\\/%%"},
        {"/é/漢字/🙂", "--folder", "/"},
    };
    for (const Args& args : odd)
        EXPECT_EQ(AutostartEntry::execArguments(AutostartEntry::execLine(args)), args)
            << AutostartEntry::execLine(args);
    struct Read {
        const char* value;
        Args args; // empty: unreadable
    };
    // Reading undoes the layers in the opposite order. Inside quotes, four backslashes become two
    // by the string rules and then one by the quoting rules. In the second row \s turns into a
    // space in the first layer, so it parts the value into two arguments.
    const Read reads[] = {
        {R"("/a b" --folder "/c\\\\d")", {"/a b", "--folder", "/c\\d"}},
        {R"(/a\sb)", {"/a", "b"}},
        {R"("/a\\$b")", {"/a$b"}},
        {R"(/a %f)", {}},
        {R"(/a %)", {}},
        {R"("/a)", {}},
        {R"("/a"b)", {}},
        {R"(/a$b)", {}},
        {R"("/a\x")", {}},
        {R"(/a\q)", {}},
        {"", {}},
    };
    for (const Read& r : reads) {
        const auto got = AutostartEntry::execArguments(r.value);
        // An unreadable value must give no result at all, which is not the same as a list without
        // arguments.
        if (r.args.empty()) {
            EXPECT_FALSE(got) << r.value;
        } else {
            EXPECT_EQ(got, r.args) << r.value;
        }
    }
}

TEST(AutostartEntry, TheEntryIsTheStateAndNamesThisProgramAndFolder) {
    TempFolder home;
    // Leads the entry into the temporary folder, so the test does not touch the autostart folder
    // of whoever runs it.
    ScopedEnv config("XDG_CONFIG_HOME", home.path().c_str());
    AutostartEntry ours("/opt/My Tools/snipvault");
    EXPECT_FALSE(ours.enabled());
    EXPECT_TRUE(ours.remove()) << "nothing to remove is no failure";

    // The slash at the end is dropped and the "%" doubled in the file, yet startsIn below is asked
    // with the plain folder name.
    ASSERT_TRUE(ours.write("/home/a/100% mine/"));
    const std::string path = home / "autostart/snipvault.desktop";
    EXPECT_NE(readFile(path).find("\nExec=\"/opt/My Tools/snipvault\" --folder \"/home/a/100%% "
                                  "mine\"\n"),
              std::string::npos);
    EXPECT_TRUE(ours.enabled());
    EXPECT_TRUE(ours.startsIn("/home/a/100% mine"));
    // The folder is compared as a whole: a parent of it does not match.
    EXPECT_FALSE(ours.startsIn("/home/a"));
    EXPECT_FALSE(AutostartEntry("/usr/bin/snipvault").enabled()) << "another install's entry";

    EXPECT_FALSE(ours.write("/home/a/$x")) << "refused";
    EXPECT_TRUE(ours.startsIn("/home/a/100% mine")) << "a refused write leaves the entry";

    ASSERT_TRUE(ours.write(""));
    EXPECT_TRUE(ours.startsIn(std::filesystem::current_path().string()));

    // The Exec line is still intact here, so enabled has to look at more than the program it
    // names.
    writeFile(path, readFile(path) + "Hidden=true\n"); // switched off in the desktop's settings
    EXPECT_FALSE(ours.enabled());

    ::unlink(path.c_str()); // removed by hand
    EXPECT_FALSE(ours.enabled());
    // Writing must work again after the file has vanished, and remove must then delete the file
    // itself.
    ASSERT_TRUE(ours.write("/"));
    ASSERT_TRUE(ours.remove());
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace snipvault::test
