#pragma once

#include <functional>
#include <string>

namespace snipvault {

// Requests of other starts that come before this one has started. The channel is served from the
// moment this instance holds its lock, so that a box of its start-up, waiting for the user,
// leaves no other start unanswered; yet nothing start-up loads may be touched before it is loaded.
class RequestGate {
  public:
    using Handler = std::function<std::string(const std::string& line)>;

    // The answer to one request line. Before open(): "show" is ok, and the window is shown once
    // started; "quit" is kept and carried out once started (Answer::QuitOnceStarted); anything
    // else is refused for now (Answer::Starting). After open(): the handler's answer.
    std::string take(const std::string& line);

    // Start-up has loaded: requests go to `handler` from now on. A show kept meanwhile is carried
    // out through it. A quit kept meanwhile is carried out by `quit`, which tells the user of a
    // failed save itself: its callers had their answer long before.
    void open(Handler handler, std::function<void()> quit);
    bool opened() const { return static_cast<bool>(m_handler); }

  private:
    Handler m_handler;
    bool m_show = false;
    bool m_quit = false;
};

} // namespace snipvault
