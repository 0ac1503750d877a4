#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace snipvault::qt {

// Turns signals into calls from the event loop: the handler only writes the signal's number
// into a pipe, which the loop reads. One instance per process.
class SignalPipe {
  public:
    SignalPipe(std::initializer_list<int> numbers, std::function<void(int)> onSignal);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable while a signal waits for the event loop; -1 when there is no pipe.
    int fd() const;

  private:
    static void handler(int signal);
    void drain();

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace snipvault::qt
