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
         "snipvault: --hotkey needs a key (a letter, a digit or F1 to F9)"},
        {{"--hotkey", "f9"}, Action::Hotkey, "hotkey F9"},
        {{"--history"}, Action::History, "history"},
        {{"--hotkey", "F10"},
         Action::Error,
         "snipvault: --hotkey takes a letter, a digit or F1 to F9, not 'F10'"},
        {{"--hotkey", "é"},
         Action::Error,
         "snipvault: --hotkey takes a letter, a digit or F1 to F9, not 'é'"},
        {{"--hotkey", "ctrl+k"},
         Action::Error,
         "snipvault: --hotkey takes a letter, a digit or F1 to F9, not 'ctrl+k'"},
        {{"--frobnicate"}, Action::Error, "snipvault: unknown option '--frobnicate' (try --help)"},
        {{"stray"}, Action::Error, "snipvault: unknown option 'stray' (try --help)"},
        {{"--show", "--quit"}, Action::Error, "snipvault: one option at a time (try --help)"},
        {{"--hotkey", "k", "--or-start"}, Action::Hotkey, "hotkey K"},
        {{"--or-start", "--hotkey=F1"}, Action::Hotkey, "hotkey F1"},
        {{"--or-start"}, Action::Error, "snipvault: --or-start goes with --hotkey"},
        {{"--show", "--or-start"}, Action::Error, "snipvault: --or-start goes with --hotkey"},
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
         {"--show", "--history", "--quit", "--hotkey KEY", "--folder DIR", "--version", "--help"})
        EXPECT_NE(helpText().find(option), std::string::npos) << option;
    EXPECT_EQ(helpText().back(), '\n');
}

// Whatever the running instance answers, or fails to, the caller exits with a status and, unless
// all went well, a line with words in it.
TEST(CommandLine, EveryReplyEndsInAStatusAndWords) {
    using Kind = Reply::Kind;
    const Invocation show = parseCommandLine({"--show"});
    const Invocation run = parseCommandLine({});
    const Invocation quit = parseCommandLine({"--quit"});
    const Invocation hotkey = parseCommandLine({"--hotkey", "q"});
    const Invocation history = parseCommandLine({"--history"});
    // As a desktop's binding of the key runs it.
    const Invocation bound = parseCommandLine({"--hotkey", "q", "--or-start"});
    struct Case {
        const Invocation* invocation;
        Reply reply;
        int status; // -1: this process runs the program itself
        std::string message;
    };
    const Case cases[] = {
        {&show, {Kind::Answered, "ok"}, 0, ""},
        {&quit, {Kind::Answered, "ok"}, 0, ""},
        {&hotkey,
         {Kind::Answered, "error Ctrl+Shift+Q is not assigned to a text"},
         1,
         "snipvault: Ctrl+Shift+Q is not assigned to a text"},
        {&quit, {Kind::Answered, "error Snipvault is ending"}, 1, "snipvault: Snipvault is ending"},
        {&show,
         {Kind::Answered, ""},
         1,
         "snipvault: the running Snipvault refused the request without a reason"},
        {&show,
         {Kind::Answered, "error"},
         1,
         "snipvault: the running Snipvault refused the request without a reason"},
        {&show,
         {Kind::Answered, "error   "},
         1,
         "snipvault: the running Snipvault refused the request without a reason"},
        {&show, {Kind::Answered, "maybe"}, 1, "snipvault: maybe"},
        {&show, {Kind::NotRunning, ""}, -1, ""},
        {&run, {Kind::NotRunning, ""}, -1, ""},
        {&quit, {Kind::NotRunning, ""}, 1, "snipvault: Snipvault is not running"},
        {&hotkey, {Kind::NotRunning, ""}, 1, "snipvault: Snipvault is not running"},
        {&bound, {Kind::NotRunning, ""}, -1, ""},
        {&bound, {Kind::Answered, "ok"}, 0, ""},
        {&history, {Kind::NotRunning, ""}, -1, ""}, // starts, then opens the window
        {&history, {Kind::Answered, "ok"}, 0, ""},
        {&show,
         {Kind::NotTaken, ""},
         1,
         "snipvault: the running Snipvault did not take the request within 2 seconds (it is busy "
         "or hangs)"},
        {&run,
         {Kind::NoAnswer, ""},
         1,
         "snipvault: the running Snipvault did not answer within 2 seconds (it is busy or hangs)"},
        {&quit, {Kind::Closed, ""}, 1, "snipvault: Snipvault ended before it answered"},
        {&quit,
         {Kind::NotEnded, "ok"},
         1,
         "snipvault: Snipvault was asked to quit but has not ended after 30 seconds"},
        // Asked while it was still starting.
        {&hotkey,
         {Kind::Answered, answerLine(Answer::Starting, "hotkey Q")},
         1,
         "snipvault: Snipvault is still starting; try again once it has started"},
        {&quit, {Kind::Answered, answerLine(Answer::QuitOnceStarted, "quit")}, 0, ""},
        // It ended, but not all could be kept: a status of its own, for scripts to tell.
        {&quit,
         {Kind::Answered, answerLine(Answer::TextsNotSaved, "quit")},
         4,
         "snipvault: Snipvault ended, but your texts could not be saved; the last stored copy is "
         "kept"},
        {&quit,
         {Kind::Answered, answerLine(Answer::SettingsNotSaved, "quit")},
         4,
         "snipvault: Snipvault ended with your texts saved, but your settings could not be "
         "written; the last stored ones are kept"},
        {&quit,
         {Kind::NotEnded, answerLine(Answer::QuitOnceStarted, "quit")},
         1,
         "snipvault: Snipvault is still starting (a message of its start may wait for an "
         "answer); it saves and ends once it has started"},
        // Its lock is held, yet nobody answers: whatever was asked, no second program starts.
        {&run, {Kind::Unreachable, ""}, 3, "snipvault: Snipvault is running but cannot be reached"},
        {&show,
         {Kind::Unreachable, ""},
         3,
         "snipvault: Snipvault is running but cannot be reached"},
        {&quit,
         {Kind::Unreachable, ""},
         3,
         "snipvault: Snipvault is running but cannot be reached"},
        {&hotkey,
         {Kind::Unreachable, ""},
         3,
         "snipvault: Snipvault is running but cannot be reached"},
    };
    for (const Case& c : cases) {
        const std::optional<Outcome> outcome = outcomeFor(*c.invocation, c.reply);
        const std::string shown = requestFor(*c.invocation) + " / " + c.reply.answer;
        if (c.status < 0) {
            EXPECT_FALSE(outcome) << shown;
            continue;
        }
        ASSERT_TRUE(outcome) << shown;
        EXPECT_EQ(outcome->status, c.status) << shown;
        EXPECT_EQ(outcome->message, c.message) << shown;
    }
}

// A channel that carries only a number gives back exactly the line that was answered.
TEST(CommandLine, AnswersTravelAsNumbers) {
    for (const char* request : {"show", "quit", "hotkey F2", "hotkey K"}) {
        EXPECT_EQ(answerEnds(request, answerLine(Answer::Ok, request)),
                  std::string(request) == "quit");
        EXPECT_EQ(answerEnds(request, answerLine(Answer::QuitOnceStarted, request)),
                  std::string(request) == "quit");
        EXPECT_FALSE(answerEnds(request, answerLine(Answer::TextsNotSaved, request)));
        for (int n = static_cast<int>(Answer::Ok); n <= static_cast<int>(kLastAnswer); ++n) {
            const std::string line = answerLine(static_cast<Answer>(n), request);
            EXPECT_EQ(answerNumber(line, request), n) << line;
            EXPECT_EQ(answerForNumber(n, request), line) << line;
        }
        EXPECT_EQ(answerNumber("error something new", request), 0);
        EXPECT_EQ(answerForNumber(0, request), "");
        EXPECT_EQ(answerForNumber(0xffff, request), "");
    }
    EXPECT_EQ(answerLine(Answer::NotAssigned, "hotkey F2"),
              "error Ctrl+Shift+F2 is not assigned to a text");
}

// Both front ends answer through answerCommandLine: what it prints where, what it asks the
// running instance, and the exit status.
TEST(CommandLine, AnswerPrintsAndExits) {
    using Kind = Reply::Kind;
    const std::string help = helpText().substr(0, helpText().size() - 1);
    struct Case {
        std::vector<std::string> args;
        Reply reply;
        std::optional<int> status;
        std::string request; // "" when none may be sent
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--help"}, {}, 0, "", help + "\n", ""},
        {{"--version"}, {}, 0, "", versionText() + "\n", ""},
        {{"--bogus"}, {}, 2, "", "", "snipvault: unknown option '--bogus' (try --help)\n"},
        {{}, {Kind::NotRunning, ""}, std::nullopt, "show", "", ""},
        {{"--show"}, {Kind::Answered, "ok"}, 0, "show", "", ""},
        {{"--quit"},
         {Kind::NotRunning, ""},
         1,
         "quit",
         "",
         "snipvault: Snipvault is not running\n"},
        {{"--hotkey", "q"},
         {Kind::Answered, "error Ctrl+Shift+Q is not assigned to a text"},
         1,
         "hotkey Q",
         "",
         "snipvault: Ctrl+Shift+Q is not assigned to a text\n"},
        {{},
         {Kind::Unreachable, ""},
         kUnreachableStatus,
         "show",
         "",
         "snipvault: Snipvault is running but cannot be reached\n"},
    };
    for (const Case& c : cases) {
        std::string out, err, sent;
        const CommandLineIo io{
            [&](bool error, const std::string& line) { (error ? err : out) += line + "\n"; },
            [&](const std::string& request) {
                sent = request;
                return c.reply;
            }};
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(answerCommandLine(parseCommandLine(c.args), io), c.status) << shown;
        EXPECT_EQ(sent, c.request) << shown;
        EXPECT_EQ(out, c.out) << shown;
        EXPECT_EQ(err, c.err) << shown;
    }
}

// --folder goes with any other option: it only says where a program that starts is to start.
TEST(CommandLine, FolderToStartIn) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string folder; // or, for an error, the message
    };
    // --folder takes the next argument whatever it looks like, so in "--show --folder --quit" the
    // folder is "--quit" and the action stays Show. A trailing backslash is kept, and "--folder="
    // with nothing after it counts as a missing folder.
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
        // No case here has an empty argument list, so args[0] needs no guard.
        EXPECT_EQ(i.action, c.action) << c.args[0];
        EXPECT_EQ(c.action == Action::Error ? i.error : i.folder, c.folder) << c.args[0];
    }
}

} // namespace
} // namespace snipvault
