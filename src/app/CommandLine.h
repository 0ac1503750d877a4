#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace snipvault {

// What the user asked for on the command line. Parsed before anything else starts, so --help
// and --version answer without a display.
struct Invocation {
    enum class Action { Run, Help, Version, Show, History, Quit, Hotkey, Error };
    Action action = Action::Run;
    // For Hotkey: "A".."Z", "0".."9" or "F1".."F9".
    std::string key;
    // For Hotkey, --or-start (the desktop's own binding of the key): with nothing running, the
    // program starts and then does what the key does.
    bool orStart = false;
    // For Error: one line, for standard error.
    std::string error;
    // --folder DIR: the folder to start in, as if the program had been started there ("": the
    // current one). The login entry names the folder of the store in use this way.
    std::string folder;
};

// A sync tool may have the store of the folder --folder names away for a moment (a rename in
// progress): the start waits this long for it before it takes the usual store and says so.
inline constexpr int kStoreWaitMs = 5000;
inline constexpr int kStoreLookMs = 100;

// args: the arguments after the program's name.
Invocation parseCommandLine(const std::vector<std::string>& args);

// The text of --help, ending in a line break.
std::string helpText();
// "Snipvault 3.0.19".
std::string versionText();

// The request a running instance receives for an invocation ("show", "history", "quit",
// "hotkey K"), and
// the other way round; a request is one line of at most kMaxRequest bytes.
inline constexpr std::size_t kMaxRequest = 64;
std::string requestFor(const Invocation& invocation);

// How long a caller waits for the running instance to take its request, then for the answer,
// then, after a quit, for the instance to end.
inline constexpr int kConnectMs = 2000;
inline constexpr int kAnswerMs = 2000;
inline constexpr int kEndMs = 30000;
// A quit answers once its save is done, which a slow disk or a large store may take long over.
inline int answerMsFor(const std::string& request) {
    return request == "quit" ? kEndMs : kAnswerMs;
}

// The answers a running instance gives. On the wire an answer is a line: "ok", or "error " and
// words for the caller to print.
enum class Answer {
    Ok = 1,
    Ending,
    NotAssigned, // names the key of the request
    ClipboardHeld,
    UnknownRequest,
    Unreadable,
    Busy,
    TextsNotSaved, // a quit that ended without its texts on disk
    SettingsNotSaved,
    Starting,        // asked before start-up was done: nothing done, ask again
    QuitOnceStarted, // a quit asked before start-up was done: carried out once it is
};
inline constexpr Answer kLastAnswer = Answer::QuitOnceStarted;
std::string answerLine(Answer answer, const std::string& request);
// For a channel that carries only a number: the answer line's number, 0 for a line that is none
// of the answers, and back ("" for a number that is none).
int answerNumber(const std::string& line, const std::string& request);
std::string answerForNumber(int number, const std::string& request);
// Whether the instance that gave this answer ends: the caller then waits for its end (kEndMs).
bool answerEnds(const std::string& request, const std::string& answer);

// How a request to the running instance went, as the caller's end of the channel saw it.
struct Reply {
    enum class Kind {
        Answered,    // `answer` holds the answer line
        NotRunning,  // nobody serves the channel: none, a stale one left behind, another user's
        NotTaken,    // the instance did not take the request within kConnectMs
        NoAnswer,    // it took the request but gave no answer within kAnswerMs
        Closed,      // it ended the exchange without an answer: it ended meanwhile
        NotEnded,    // it answered a quit but had not ended after kEndMs
        Unreachable, // its instance lock is held, yet nobody answered on the channel in kConnectMs
    };
    Kind kind = Kind::NotRunning;
    std::string answer;
};

// The exit status of a caller that found the program running but could not reach it.
inline constexpr int kUnreachableStatus = 3;
// The exit status of a --quit whose program ended without saving all: texts or settings.
inline constexpr int kNotSavedStatus = 4;

// What a start of the program that asked the running instance does next: exit with `status`,
// printing `message` (one line for standard error; "" when there is nothing to say).
struct Outcome {
    int status = 0;
    std::string message;
};
// nullopt when this process is to run the program itself (nothing runs and the invocation
// starts it).
std::optional<Outcome> outcomeFor(const Invocation& invocation, const Reply& reply);

// What a front end gives the command line: how a line reaches the user (standard error when
// `error`, else standard output; the front end ends `line` with its own line break) and how a
// request reaches the running instance.
struct CommandLineIo {
    std::function<void(bool error, const std::string& line)> print;
    std::function<Reply(const std::string& request)> request;
};
// --help, --version, a wrong command line and every request to a running instance end here, with
// the exit status; nullopt when this process is to run the program itself.
std::optional<int> answerCommandLine(const Invocation& invocation, const CommandLineIo& io);

} // namespace snipvault
