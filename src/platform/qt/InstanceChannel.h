#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace snipvault::qt {

// The way another start of the program reaches the running one: a Unix socket, mode 0600, in
// the user's runtime folder beside the instance lock, named after the store it serves. One request
// line, one answer line; only a peer of the same user is served, and only a socket the user owns is
// trusted.
class InstanceChannel {
  public:
    InstanceChannel() = default;
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // The socket's full name; "" when there is no private folder for it.
    static std::string socketPath();

    // Caller side, without Qt or a display. The answer of the running instance, or nullopt when
    // none answers (no socket, a stale one, one of another user). For "quit" it returns once
    // the instance has ended.
    static std::optional<std::string> request(const std::string& line);

    // Server side, in the running instance: replaces a stale socket and answers each request
    // with `handler` from the event loop. False when the socket could not be made.
    bool serve(std::function<std::string(const std::string&)> handler);

  private:
    void accept();

    int m_fd = -1;
    std::string m_path;
    std::function<std::string(const std::string&)> m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace snipvault::qt
