/*
 * Carries signals from the asynchronous handler to the event loop through two non-blocking pipes.
 * The constructor marks the urgent numbers, then opens each pipe and installs the handler. The
 * handler writes one byte, and a notifier on the read end calls drain, which passes each byte to
 * the callback. Pipe ends and urgent flags live at file level because a handler gets no object
 * pointer.
 */
#include "platform/linux/SignalPipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace snipvault::session {
namespace {

int g_urgent[2] = {-1, -1};
int g_others[2] = {-1, -1};
volatile sig_atomic_t g_isUrgent[NSIG] = {};

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> urgent, std::initializer_list<int> others,
                       std::function<void(int)> onSignal)
    : m_onSignal(std::move(onSignal)) {
    // Marked before any handler is installed, so the first urgent signal already takes the urgent
    // pipe.
    for (int s : urgent)
        if (s > 0 && s < NSIG) g_isUrgent[s] = 1;
    listen(urgent, g_urgent, m_urgentNotifier);
    listen(others, g_others, m_otherNotifier);
}

void SignalPipe::listen(std::initializer_list<int> numbers, int (&pipe)[2],
                        std::unique_ptr<QSocketNotifier>& notifier) {
    // Non-blocking, so the handler cannot stall on a full pipe and drain's loop ends once the pipe
    // is empty.
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    const int readEnd = pipe[0];
    notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated,
                     [this, readEnd] { drain(readEnd); });
    struct sigaction sa {};
    sa.sa_handler = &SignalPipe::handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : numbers)
        ::sigaction(s, &sa, nullptr);
}

SignalPipe::~SignalPipe() {
    m_urgentNotifier.reset();
    m_otherNotifier.reset();
    for (int* pipe : {g_urgent, g_others})
        for (int i = 0; i < 2; ++i) {
            if (pipe[i] >= 0) ::close(pipe[i]);
            pipe[i] = -1;
        }
}

int SignalPipe::fd() const {
    return g_urgent[0];
}

void SignalPipe::handler(int signal) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signal);
    const int to = signal > 0 && signal < NSIG && g_isUrgent[signal] ? g_urgent[1] : g_others[1];
    if (to >= 0) {
        ssize_t n = ::write(to, &b, 1); // a full pipe already holds a wake-up
        (void)n;
    }
    errno = saved;
}

void SignalPipe::drain(int fd) {
    unsigned char buf[64];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (m_onSignal) m_onSignal(buf[i]);
}

} // namespace snipvault::session
