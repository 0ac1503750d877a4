#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace snipvault::session {

// Turns signals into calls from the event loop: the handler only writes the signal's number
// into a pipe, which the loop reads. One instance per process.
class SignalPipe {
  public:
    // The urgent signals make fd() readable; the others (a child's end) go through a pipe of
    // their own, so they cut no wait short.
    SignalPipe(std::initializer_list<int> urgent, std::initializer_list<int> others,
               std::function<void(int)> onSignal);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable while an urgent signal waits for the event loop; -1 when there is no pipe.
    int fd() const;

  private:
    static void handler(int signal);
    void drain(int fd);
    void listen(std::initializer_list<int> numbers, int (&pipe)[2],
                std::unique_ptr<QSocketNotifier>& notifier);

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_urgentNotifier, m_otherNotifier;
};

} // namespace snipvault::session
