#include "platform/linux/InstanceChannel.h"

#include "platform/posix/InstanceLock.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace snipvault::session {
namespace {

using Clock = std::chrono::steady_clock;

// The whole request line must arrive within this time from the connection, however it drips.
constexpr std::chrono::milliseconds kRequestTime{500};
// Callers read from at once; a newer caller pushes out the one waited on longest, which has
// had the most time to send its line.
constexpr std::size_t kMaxCallers = 16;
// Accepted in one turn of the event loop; the rest wait for the next turn.
constexpr int kAcceptsPerTurn = 64;
// An answer line is far shorter; anything longer is not one of ours.
constexpr std::size_t kMaxAnswer = 512;

bool fillAddress(const std::string& path, sockaddr_un& addr) {
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

bool ownSocket(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

std::string folderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// A folder only its owner, this user, can put anything into.
bool privateFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes room for the socket: a socket left behind is ours to replace, since this process holds
// the instance lock, and so is any other file of the user's in a folder nobody else may write.
// "" once the name is free, else why it is not.
std::string clearWay(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (st.st_uid != ::getuid()) return path + " belongs to another user";
    if (S_ISDIR(st.st_mode)) return "a folder is in the way at " + path;
    if (!S_ISSOCK(st.st_mode) && !privateFolder(folderOf(path)))
        return "a file is in the way at " + path + ", in a folder others may write";
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return path + " cannot be removed: " + std::strerror(errno);
    return {};
}

bool sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// Never blocks: an answer is one short line to a fresh connection, which its buffer holds.
void sendLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    ssize_t n;
    do
        n = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
}

// --- the caller's side ------------------------------------------------------------------------

int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

enum class Read { Line, End, Late };

// Reads up to a line break or the end of the connection, all by the deadline. A line that has
// come without its break before the end counts as a line.
Read readAnswer(int fd, Clock::time_point deadline, std::string& line) {
    while (true) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return Read::Late;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return line.empty() ? Read::End : Read::Line;
        const std::string_view got(buffer, static_cast<std::size_t>(n));
        const std::size_t end = got.find('\n');
        line.append(got.substr(0, end));
        if (end != std::string_view::npos || line.size() > kMaxAnswer) return Read::Line;
    }
}

// Connects within kConnectMs: a full queue at the instance is waited on that long, no more.
// nullopt once connected, else what kept the caller out.
std::optional<Reply::Kind> connectTo(int fd, const sockaddr_un& addr) {
    timeval limit{kConnectMs / 1000, (kConnectMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectMs);
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == EINTR && msLeft(deadline) > 0) continue;
        if (errno == EAGAIN || errno == EINPROGRESS || errno == ETIMEDOUT || errno == EINTR)
            return Reply::Kind::NotTaken;
        // Nobody listens: a socket left by an instance that was killed.
        return Reply::Kind::NotRunning;
    }
    return std::nullopt;
}

} // namespace

// --- the running instance's side --------------------------------------------------------------

InstanceChannel::InstanceChannel() = default;

InstanceChannel::~InstanceChannel() {
    m_notifier.reset();
    for (Caller& c : m_callers) {
        c.notifier.reset();
        ::close(c.fd);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        // Only the socket this channel made: whatever took its name since is left alone.
        struct stat st {};
        if (ownSocket(m_path) && ::lstat(m_path.c_str(), &st) == 0 && st.st_ino == m_socketId)
            ::unlink(m_path.c_str());
    }
}

bool InstanceChannel::refused(const std::string& why) {
    m_failure = why;
    return false;
}

// Beside the instance lock and named after the same store, so the socket answers for exactly
// the instance that holds the lock.
std::string InstanceChannel::socketPath() {
    std::string path = posix::InstanceLock::path();
    if (path.empty()) return path;
    return path.substr(0, path.size() - std::string_view(".lock").size()) + ".sock";
}

namespace {

// One try at the whole exchange.
Reply exchange(const std::string& path, const std::string& line) {
    sockaddr_un addr{};
    if (!fillAddress(path, addr) || !ownSocket(path)) return {};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    if (const std::optional<Reply::Kind> failure = connectTo(fd, addr)) {
        ::close(fd);
        return Reply{*failure, ""};
    }
    Reply reply{Reply::Kind::Answered, ""};
    const std::string text = line + "\n";
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    const Read got =
        readAnswer(fd, Clock::now() + std::chrono::milliseconds(answerMsFor(line)), reply.answer);
    if (got == Read::Late) reply.kind = Reply::Kind::NoAnswer;
    if (got == Read::End) reply.kind = Reply::Kind::Closed;
    // A quitting instance keeps the connection until its process ends.
    if (got == Read::Line && answerEnds(line, reply.answer)) {
        std::string rest;
        if (readAnswer(fd, Clock::now() + std::chrono::milliseconds(kEndMs), rest) == Read::Late)
            reply.kind = Reply::Kind::NotEnded;
    }
    ::close(fd);
    return reply;
}

} // namespace

// Nobody at the socket while the instance lock is held: an instance that is only now making its
// socket, or one that could not make it. The first is waited for, up to kConnectMs.
Reply InstanceChannel::request(const std::string& line) {
    const std::string path = socketPath();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectMs);
    while (true) {
        const Reply reply = exchange(path, line);
        if (reply.kind != Reply::Kind::NotRunning || !posix::InstanceLock::heldNow()) return reply;
        if (msLeft(deadline) == 0) return Reply{Reply::Kind::Unreachable, ""};
        ::usleep(50000);
    }
}

bool InstanceChannel::serve(std::function<std::string(const std::string&)> handler) {
    m_path = socketPath();
    sockaddr_un addr{};
    if (m_path.empty()) return refused("there is no private folder for its socket");
    if (!fillAddress(m_path, addr)) return refused("the name of its socket is too long");
    if (std::string why = clearWay(m_path); !why.empty()) return refused(why);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) return refused(std::strerror(errno));
    const mode_t old = ::umask(0177);
    const bool bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(old);
    struct stat st {};
    if (!bound || ::chmod(m_path.c_str(), 0600) != 0 || ::listen(m_fd, SOMAXCONN) != 0 ||
        ::lstat(m_path.c_str(), &st) != 0) {
        const std::string why = m_path + ": " + std::strerror(errno);
        ::close(m_fd);
        m_fd = -1;
        return refused(why);
    }
    m_socketId = st.st_ino;
    m_handler = std::move(handler);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { acceptAll(); });
    m_sweep = std::make_unique<QTimer>();
    m_sweep->setInterval(std::chrono::milliseconds(50));
    QObject::connect(m_sweep.get(), &QTimer::timeout, [this] { dropLate(); });
    m_resume = std::make_unique<QTimer>();
    m_resume->setSingleShot(true);
    QObject::connect(m_resume.get(), &QTimer::timeout, [this] { m_notifier->setEnabled(true); });
    return true;
}

void InstanceChannel::acceptAll() {
    for (int n = 0; n < kAcceptsPerTurn; ++n) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            // Out of descriptors: the queue keeps the callers until some are free again, instead
            // of this loop spinning on a socket it cannot take from.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                m_notifier->setEnabled(false);
                m_resume->start(std::chrono::milliseconds(100));
            }
            return;
        }
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        if (m_callers.size() >= kMaxCallers) refuse(m_callers.front().fd, Answer::Busy);
        Caller c;
        c.fd = fd;
        c.deadline = Clock::now() + kRequestTime;
        c.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(c.notifier.get(), &QSocketNotifier::activated,
                         [this, fd] { readFrom(fd); });
        m_callers.push_back(std::move(c));
        if (!m_sweep->isActive()) m_sweep->start();
        // A caller sends its line as it connects, so it is mostly here already.
        readFrom(fd);
    }
}

void InstanceChannel::readFrom(int fd) {
    auto it = std::find_if(m_callers.begin(), m_callers.end(),
                           [fd](const Caller& c) { return c.fd == fd; });
    if (it == m_callers.end()) return;
    char buffer[kMaxRequest + 2];
    ssize_t n;
    do
        n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0) return refuse(fd, Answer::Unreadable);
    if (n == 0) return serveLine(fd, std::string(it->line)); // the end ends the line too
    const std::string_view got(buffer, static_cast<std::size_t>(n));
    const std::size_t end = got.find('\n');
    it->line.append(got.substr(0, end));
    if (it->line.size() > kMaxRequest) return refuse(fd, Answer::Unreadable);
    if (end != std::string_view::npos) serveLine(fd, std::string(it->line));
}

void InstanceChannel::dropLate() {
    const Clock::time_point now = Clock::now();
    while (true) {
        auto it = std::find_if(m_callers.begin(), m_callers.end(),
                               [now](const Caller& c) { return c.deadline <= now; });
        if (it == m_callers.end()) break;
        refuse(it->fd, Answer::Unreadable);
    }
    if (m_callers.empty()) m_sweep->stop();
}

bool InstanceChannel::release(int fd) {
    auto it = std::find_if(m_callers.begin(), m_callers.end(),
                           [fd](const Caller& c) { return c.fd == fd; });
    if (it == m_callers.end()) return false;
    // The notifier may be the one whose signal runs this: it goes once that has returned.
    it->notifier->setEnabled(false);
    it->notifier.release()->deleteLater();
    m_callers.erase(it);
    return true;
}

void InstanceChannel::serveLine(int fd, const std::string& line) {
    if (!release(fd)) return;
    const std::string answer = m_handler(line);
    sendLine(fd, answer);
    // The caller of a quit waits for the end of this process, which closes the connection.
    if (answerEnds(line, answer)) return;
    ::close(fd);
}

void InstanceChannel::refuse(int fd, Answer why) {
    if (!release(fd)) return;
    sendLine(fd, answerLine(why, ""));
    ::close(fd);
}

} // namespace snipvault::session
