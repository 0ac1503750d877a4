/*
 * Carries signals out of the handler through a process-wide pipe. handler writes one byte per
 * signal; the notifier sees the read end become readable and calls drain, which empties the pipe
 * and passes each number to the callback, outside signal context.
 */
#include "platform/qt/SignalPipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace snipvault::qt {
namespace {

int g_pipe[2] = {-1, -1};

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> numbers, std::function<void(int)> onSignal)
    : m_onSignal(std::move(onSignal)) {
    // Non-blocking matters at both ends: the handler must not hang on a full pipe, and drain's
    // loop ends when an empty pipe makes read fail.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
    struct sigaction sa {};
    sa.sa_handler = &SignalPipe::handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : numbers)
        ::sigaction(s, &sa, nullptr);
}

SignalPipe::~SignalPipe() {
    m_notifier.reset();
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

int SignalPipe::fd() const {
    return g_pipe[0];
}

void SignalPipe::handler(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signal);
    if (g_pipe[1] >= 0) {
        ssize_t n = ::write(g_pipe[1], &b, 1); // a full pipe already holds a wake-up
        (void)n;
    }
    errno = saved;
}

void SignalPipe::drain() {
    unsigned char buf[64];
    ssize_t n;
    while ((n = ::read(g_pipe[0], buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (m_onSignal) m_onSignal(buf[i]);
}

} // namespace snipvault::qt
