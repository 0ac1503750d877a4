#pragma once

#include "app/CommandLine.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace snipvault::session {

// The way another start of the program reaches the running one: a Unix socket, mode 0600, in
// the user's runtime folder beside the instance lock, named after the store it serves. One request
// line, one answer line; only a peer of the same user is served, and only a socket the user owns is
// trusted. The running instance never waits on a caller: it reads from the event loop, gives each
// caller a limited time for the whole request and reads from a limited number at once.
class InstanceChannel {
  public:
    InstanceChannel();
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // The socket's full name; "" when there is no private folder for it.
    static std::string socketPath();

    // Caller side, without Qt or a display; each step has its limit (kConnectMs, kAnswerMs,
    // kEndMs). For "quit" it returns once the instance has ended. Unreachable when the instance
    // lock stays held for kConnectMs with nobody serving the socket.
    static Reply request(const std::string& line);

    // Server side, in the instance that holds the instance lock: makes the socket, in place of
    // a stale one or any other file of the user's there (not a folder; in a folder others may
    // write, only a socket), and answers each request with `handler` from the event loop. False
    // when the socket could not be made; failure() then says why.
    bool serve(std::function<std::string(const std::string&)> handler);
    const std::string& failure() const { return m_failure; }

  private:
    // A connected caller whose request line is still being read.
    struct Caller {
        int fd = -1;
        std::string line;
        std::chrono::steady_clock::time_point deadline;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    void acceptAll();
    void readFrom(int fd);
    void dropLate();
    // Each takes the caller out of the list before answering it: the handler may run the event
    // loop, and with it this channel, again.
    void serveLine(int fd, const std::string& line);
    void refuse(int fd, Answer why);
    bool release(int fd);
    bool refused(const std::string& why);

    int m_fd = -1;
    std::string m_path;
    ino_t m_socketId = 0;
    std::string m_failure;
    std::function<std::string(const std::string&)> m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_sweep;  // drops callers past their deadline
    std::unique_ptr<QTimer> m_resume; // listens again after running out of descriptors
    std::vector<Caller> m_callers;
};

} // namespace snipvault::session
