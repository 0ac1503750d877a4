#include "platform/wayland/PipeWriter.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace snipvault::wayland {
namespace {

using Clock = std::chrono::steady_clock;
// A reader that takes nothing for this long has given up, or never meant to read.
constexpr auto kStall = std::chrono::seconds(5);

// write() on a pipe whose reader has gone raises SIGPIPE, which would end the program. The
// signal is held back for this thread during the write and taken away again if the write
// raised it, so that no other part of the program sees it.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeOnly, old;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    const ssize_t n = ::write(fd, data, size);
    const int err = errno;
    if (n < 0 && err == EPIPE && !wasPending) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return n;
}

} // namespace

PipeWriter::PipeWriter() : m_timer(std::make_unique<QTimer>()) {
    m_timer->setInterval(1000);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { dropStalled(); });
}

PipeWriter::~PipeWriter() {
    for (auto& t : m_transfers) {
        t->notifier.reset();
        ::close(t->fd);
    }
}

void PipeWriter::start(int fd, std::shared_ptr<const std::string> data) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ::close(fd);
        return;
    }
    auto t =
        std::make_unique<Transfer>(Transfer{fd, std::move(data), 0, Clock::now() + kStall, {}});
    if (writeSome(*t)) {
        ::close(fd);
        return;
    }
    t->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(t->notifier.get(), &QSocketNotifier::activated, [this, fd] { resume(fd); });
    m_transfers.push_back(std::move(t));
    if (!m_timer->isActive()) m_timer->start();
}

bool PipeWriter::writeSome(Transfer& t) {
    while (t.offset < t.data->size()) {
        const ssize_t n =
            writeWithoutSigpipe(t.fd, t.data->data() + t.offset, t.data->size() - t.offset);
        if (n > 0) {
            t.offset += static_cast<std::size_t>(n);
            t.stallsAt = Clock::now() + kStall;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
    return true;
}

void PipeWriter::resume(int fd) {
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                           [fd](const auto& t) { return t->fd == fd; });
    if (it != m_transfers.end() && writeSome(**it)) finish(fd);
}

void PipeWriter::dropStalled() {
    const auto now = Clock::now();
    std::vector<int> stalled;
    for (const auto& t : m_transfers)
        if (now >= t->stallsAt) stalled.push_back(t->fd);
    for (int fd : stalled)
        finish(fd);
    if (m_transfers.empty()) m_timer->stop();
}

void PipeWriter::finish(int fd) {
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                           [fd](const auto& t) { return t->fd == fd; });
    if (it == m_transfers.end()) return;
    // Deleted later: this may run inside the notifier's own signal.
    if (QSocketNotifier* n = (*it)->notifier.release()) {
        n->setEnabled(false);
        n->deleteLater();
    }
    ::close(fd);
    m_transfers.erase(it);
}

} // namespace snipvault::wayland
