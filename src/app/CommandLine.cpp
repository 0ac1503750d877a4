#include "app/CommandLine.h"

#include "ui/Version.h"

#include <cctype>

namespace snipvault {

namespace {

// A letter, a digit or F1..F8, as Ctrl+Shift+KEY names it; "" when it is none of them.
std::string hotkeyName(std::string key) {
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) return key;
    if (key.size() == 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') return key;
    return {};
}

// Starts from a fresh Invocation, so an option or folder read before the error is dropped.
Invocation failure(std::string message) {
    Invocation i;
    i.action = Invocation::Action::Error;
    i.error = "snipvault: " + std::move(message);
    return i;
}

} // namespace

Invocation parseCommandLine(const std::vector<std::string>& args) {
    Invocation result;
    bool chosen = false;
    std::string folder;
    bool orStart = false;
    for (std::size_t n = 0; n < args.size(); ++n) {
        const std::string& a = args[n];
        if (a == "--or-start") {
            orStart = true;
            continue;
        }
        if (a == "--folder" || a.rfind("--folder=", 0) == 0) {
            if (a == "--folder" && n + 1 >= args.size()) return failure("--folder needs a folder");
            if (!folder.empty()) return failure("--folder may be given once");
            folder = a == "--folder" ? args[++n] : a.substr(9);
            if (folder.empty()) return failure("--folder needs a folder");
            continue;
        }
        Invocation next;
        if (a == "--help" || a == "-h") {
            next.action = Invocation::Action::Help;
        } else if (a == "--version") {
            next.action = Invocation::Action::Version;
        } else if (a == "--show") {
            next.action = Invocation::Action::Show;
        } else if (a == "--history") {
            next.action = Invocation::Action::History;
        } else if (a == "--quit") {
            next.action = Invocation::Action::Quit;
        } else if (a == "--hotkey" || a.rfind("--hotkey=", 0) == 0) {
            std::string key;
            if (a == "--hotkey") {
                if (n + 1 >= args.size())
                    return failure("--hotkey needs a key (a letter, a digit or F1 to F9)");
                key = args[++n];
            } else {
                key = a.substr(9);
            }
            next.action = Invocation::Action::Hotkey;
            next.key = hotkeyName(key);
            if (next.key.empty())
                return failure("--hotkey takes a letter, a digit or F1 to F9, not '" + key + "'");
        } else {
            return failure("unknown option '" + a + "' (try --help)");
        }
        if (chosen) return failure("one option at a time (try --help)");
        result = next;
        chosen = true;
    }
    if (orStart && result.action != Invocation::Action::Hotkey)
        return failure("--or-start goes with --hotkey");
    result.folder = folder;
    result.orStart = orStart;
    return result;
}

std::string helpText() {
    return "Usage: snipvault [--folder DIR] [OPTION]\n"
           "Keeps ten saved texts on Ctrl+Shift+<key> and the last eight clipboard texts on\n"
           "Ctrl+Shift+F1..F8, from the notification area.\n"
           "\n"
           "Without an option it starts, or shows the window of the one already running.\n"
           "\n"
           "  --show        show the running program's window (start it if none runs)\n"
           "  --history     open the History window (Ctrl+Shift+F9), starting the program\n"
           "                if none runs\n"
           "  --quit        save and end the running program\n"
           "  --hotkey KEY  do what Ctrl+Shift+KEY does (KEY: a letter, a digit or F1..F9),\n"
           "                for desktops where global keys do not reach the program\n"
           "  --or-start    with --hotkey: start the program first when none runs\n"
           "  --folder DIR  start in the folder DIR, as if started there: its svlt.ini, when\n"
           "                there is one, is the store (the login entry names the folder so)\n"
           "  --version     print the version and exit\n"
           "  --help        print this help and exit\n"
           "\n"
           "Exit status: 0 done, 1 no running program, the key is not assigned, the running\n"
           "program did not answer in time (2 seconds, 30 for --quit) or no display, 2 a wrong\n"
           "command line, 3 the program runs but cannot be reached, 4 --quit ended the program\n"
           "but its texts or settings could not be saved.\n";
}

std::string versionText() {
    return "Snipvault " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
           "." + std::to_string(kVersionRevision);
}

std::string requestFor(const Invocation& invocation) {
    switch (invocation.action) {
    case Invocation::Action::Run:
    case Invocation::Action::Show:
        return "show";
    case Invocation::Action::History:
        return "history";
    case Invocation::Action::Quit:
        return "quit";
    case Invocation::Action::Hotkey:
        return "hotkey " + invocation.key;
    case Invocation::Action::Help:
    case Invocation::Action::Version:
    case Invocation::Action::Error:
        break;
    }
    return {};
}

std::string answerLine(Answer answer, const std::string& request) {
    switch (answer) {
    case Answer::Ok:
        return "ok";
    case Answer::Ending:
        return "error Snipvault is ending";
    case Answer::NotAssigned: {
        const std::string key = request.rfind("hotkey ", 0) == 0 ? request.substr(7) : "";
        return "error Ctrl+Shift+" + key + " is not assigned to a text";
    }
    case Answer::ClipboardHeld:
        return "error the clipboard is held by another program; try again";
    case Answer::UnknownRequest:
        return "error unknown request";
    case Answer::Unreadable:
        return "error unreadable request";
    case Answer::Busy:
        return "error Snipvault is busy with other requests; try again";
    case Answer::TextsNotSaved:
        return "error Snipvault ended, but your texts could not be saved; the last stored copy is "
               "kept";
    case Answer::SettingsNotSaved:
        return "error Snipvault ended with your texts saved, but your settings could not be "
               "written; the last stored ones are kept";
    case Answer::Starting:
        return "error Snipvault is still starting; try again once it has started";
    case Answer::QuitOnceStarted:
        return "error Snipvault is still starting (a message of its start may wait for an "
               "answer); it saves and ends once it has started";
    }
    return {};
}

// Rebuilds each answer line and compares, so the request must be the one the line was made for.
// "error Ctrl+Shift+F3 is not assigned to a text" gives 3 with "hotkey F3", but 0 with "hotkey
// F4". The loop needs the enumerators to be consecutive and kLastAnswer to be the last.
int answerNumber(const std::string& line, const std::string& request) {
    for (int n = static_cast<int>(Answer::Ok); n <= static_cast<int>(kLastAnswer); ++n)
        if (answerLine(static_cast<Answer>(n), request) == line) return n;
    return 0;
}

std::string answerForNumber(int number, const std::string& request) {
    // The range is checked before the cast, so 0 and unknown numbers from the channel give "".
    if (number < static_cast<int>(Answer::Ok) || number > static_cast<int>(kLastAnswer)) return {};
    return answerLine(static_cast<Answer>(number), request);
}

bool answerEnds(const std::string& request, const std::string& answer) {
    return request == "quit" && (answer == answerLine(Answer::Ok, request) ||
                                 answer == answerLine(Answer::QuitOnceStarted, request));
}

namespace {

std::string seconds(int ms) {
    // Integer division drops a remainder, so this suits whole seconds: 30000 gives "30 seconds".
    return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

Outcome failed(const std::string& words) {
    return Outcome{1, "snipvault: " + words};
}

// An answer line: "ok", or "error " and the words to print. Anything else is printed as it came,
// so the user sees what the other side said.
Outcome outcomeOfAnswer(const std::string& answer) {
    if (answer == "ok") return Outcome{};
    // "error unknown request" loses its first five characters, then the leading space, leaving
    // "unknown request".
    std::string words = answer.rfind("error", 0) == 0 ? answer.substr(5) : answer;
    const std::size_t start = words.find_first_not_of(' ');
    words = start == std::string::npos ? "" : words.substr(start);
    // A bare "error" or an empty answer ends here, so a failure is not passed over in silence.
    if (words.empty()) return failed("the running Snipvault refused the request without a reason");
    return failed(words);
}

} // namespace

std::optional<Outcome> outcomeFor(const Invocation& invocation, const Reply& reply) {
    using Kind = Reply::Kind;
    const bool heldUntilStarted =
        reply.answer == answerLine(Answer::QuitOnceStarted, requestFor(invocation));
    switch (reply.kind) {
    case Kind::Answered:
        // It ended once started; a save that failed there was told by the program itself.
        if (heldUntilStarted) return Outcome{};
        if (reply.answer == answerLine(Answer::TextsNotSaved, "quit") ||
            reply.answer == answerLine(Answer::SettingsNotSaved, "quit"))
            return Outcome{kNotSavedStatus, outcomeOfAnswer(reply.answer).message};
        return outcomeOfAnswer(reply.answer);
    case Kind::NotRunning:
        if (invocation.action == Invocation::Action::Quit ||
            (invocation.action == Invocation::Action::Hotkey && !invocation.orStart))
            return failed("Snipvault is not running");
        return std::nullopt;
    case Kind::NotTaken:
        return failed("the running Snipvault did not take the request within " +
                      seconds(kConnectMs) + " (it is busy or hangs)");
    case Kind::NoAnswer:
        return failed("the running Snipvault did not answer within " +
                      seconds(answerMsFor(requestFor(invocation))) + " (it is busy or hangs)");
    case Kind::Closed:
        return failed("Snipvault ended before it answered");
    case Kind::NotEnded:
        if (heldUntilStarted) return outcomeOfAnswer(reply.answer);
        return failed("Snipvault was asked to quit but has not ended after " + seconds(kEndMs));
    case Kind::Unreachable:
        return Outcome{kUnreachableStatus, "snipvault: Snipvault is running but cannot be reached"};
    }
    return failed("no answer from the running Snipvault");
}

std::optional<int> answerCommandLine(const Invocation& invocation, const CommandLineIo& io) {
    using Action = Invocation::Action;
    switch (invocation.action) {
    case Action::Help: {
        std::string text = helpText();
        text.pop_back();
        io.print(false, text);
        return 0;
    }
    case Action::Version:
        io.print(false, versionText());
        return 0;
    case Action::Error:
        io.print(true, invocation.error);
        return 2;
    case Action::Run:
    case Action::Show:
    case Action::History:
    case Action::Quit:
    case Action::Hotkey:
        break;
    }
    const std::optional<Outcome> outcome =
        outcomeFor(invocation, io.request(requestFor(invocation)));
    if (!outcome) return std::nullopt;
    if (!outcome->message.empty()) io.print(true, outcome->message);
    return outcome->status;
}

} // namespace snipvault
