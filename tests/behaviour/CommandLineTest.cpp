#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace snipvault {
namespace {

using Action = Invocation::Action;

TEST(CommandLine, EachFormAndItsRequest) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string request; // or, for an error, the message
    };
    const Case cases[] = {
        {{}, Action::Run, "show"},
        {{"--show"}, Action::Show, "show"},
        {{"--quit"}, Action::Quit, "quit"},
        {{"--hotkey", "k"}, Action::Hotkey, "hotkey K"},
        {{"--hotkey=f2"}, Action::Hotkey, "hotkey F2"},
        {{"--hotkey", "7"}, Action::Hotkey, "hotkey 7"},
        {{"--help"}, Action::Help, ""},
        {{"-h"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--hotkey"},
         Action::Error,
         "snipvault: --hotkey needs a key (a letter, a digit or F1 to F8)"},
        {{"--hotkey", "F9"},
         Action::Error,
         "snipvault: --hotkey takes a letter, a digit or F1 to F8, not 'F9'"},
        {{"--hotkey", "é"},
         Action::Error,
         "snipvault: --hotkey takes a letter, a digit or F1 to F8, not 'é'"},
        {{"--hotkey", "ctrl+k"},
         Action::Error,
         "snipvault: --hotkey takes a letter, a digit or F1 to F8, not 'ctrl+k'"},
        {{"--frobnicate"}, Action::Error, "snipvault: unknown option '--frobnicate' (try --help)"},
        {{"stray"}, Action::Error, "snipvault: unknown option 'stray' (try --help)"},
        {{"--show", "--quit"}, Action::Error, "snipvault: one option at a time (try --help)"},
    };
    for (const Case& c : cases) {
        Invocation i = parseCommandLine(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(i.action, c.action) << shown;
        if (c.action == Action::Error)
            EXPECT_EQ(i.error, c.request) << shown;
        else
            EXPECT_EQ(requestFor(i), c.request) << shown;
        EXPECT_LE(requestFor(i).size(), kMaxRequest);
    }
}

TEST(CommandLine, VersionAndHelpTexts) {
    EXPECT_EQ(versionText(), "Snipvault 3.0.19");
    for (const char* option :
         {"--show", "--quit", "--hotkey KEY", "--folder DIR", "--version", "--help"})
        EXPECT_NE(helpText().find(option), std::string::npos) << option;
    EXPECT_EQ(helpText().back(), '\n');
}

// --folder goes with any other option: it only says where a program that starts is to start.
TEST(CommandLine, FolderToStartIn) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string folder; // or, for an error, the message
    };
    const Case cases[] = {
        {{"--folder", "/home/a/My Texts"}, Action::Run, "/home/a/My Texts"},
        {{"--folder=C:\\Texts\\"}, Action::Run, "C:\\Texts\\"},
        {{"--show", "--folder", "--quit"}, Action::Show, "--quit"},
        {{"--folder", "/a", "--hotkey", "K"}, Action::Hotkey, "/a"},
        {{"--folder"}, Action::Error, "snipvault: --folder needs a folder"},
        {{"--folder="}, Action::Error, "snipvault: --folder needs a folder"},
        {{"--folder", "/a", "--folder", "/b"},
         Action::Error,
         "snipvault: --folder may be given once"},
    };
    for (const Case& c : cases) {
        const Invocation i = parseCommandLine(c.args);
        EXPECT_EQ(i.action, c.action) << c.args[0];
        EXPECT_EQ(c.action == Action::Error ? i.error : i.folder, c.folder) << c.args[0];
    }
}

} // namespace
} // namespace snipvault
