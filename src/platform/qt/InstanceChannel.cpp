#include "platform/qt/InstanceChannel.h"

#include "app/CommandLine.h"
#include "platform/qt/InstanceLock.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace snipvault::qt {
namespace {

// How long a caller waits for an answer, and for a quitting instance to end.
constexpr int kAnswerMs = 5000;
constexpr int kEndMs = 30000;
// How long the running instance waits for a connected caller's line before dropping it.
constexpr int kRequestMs = 500;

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

bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    int r;
    do
        r = ::poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

// Reads up to a line break, the end, or the limit; nullopt on a timeout or an overlong line.
std::optional<std::string> readLine(int fd, int ms) {
    std::string line;
    char c;
    while (true) {
        if (!waitFor(fd, POLLIN, ms)) return std::nullopt;
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') return line;
        line += c;
        if (line.size() > kMaxRequest) return std::nullopt;
    }
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

bool sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

InstanceChannel::~InstanceChannel() {
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        if (ownSocket(m_path)) ::unlink(m_path.c_str());
    }
}

// Beside the instance lock and named after the same store, so the socket answers for exactly
// the instance that holds the lock.
std::string InstanceChannel::socketPath() {
    std::string path = InstanceLock::path();
    if (path.empty()) return path;
    return path.substr(0, path.size() - std::string_view(".lock").size()) + ".sock";
}

std::optional<std::string> InstanceChannel::request(const std::string& line) {
    const std::string path = socketPath();
    sockaddr_un addr{};
    if (!fillAddress(path, addr) || !ownSocket(path)) return std::nullopt;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return std::nullopt; // nobody listens: a socket left by an instance that was killed
    }
    writeAll(fd, line + "\n");
    std::optional<std::string> answer = readLine(fd, kAnswerMs);
    // A quitting instance keeps the connection until its process ends.
    if (answer && line == "quit" && *answer == "ok") (void)readLine(fd, kEndMs);
    ::close(fd);
    return answer;
}

bool InstanceChannel::serve(std::function<std::string(const std::string&)> handler) {
    m_path = socketPath();
    sockaddr_un addr{};
    if (!fillAddress(m_path, addr)) return false;
    // This process holds the instance lock, so a socket already there is a stale one of ours;
    // anything else by that name is left alone and not served over.
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0) {
        if (!ownSocket(m_path)) return false;
        ::unlink(m_path.c_str());
    }
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) return false;
    const mode_t old = ::umask(0177);
    const bool bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(old);
    if (!bound || ::chmod(m_path.c_str(), 0600) != 0 || ::listen(m_fd, 4) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_handler = std::move(handler);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { accept(); });
    return true;
}

void InstanceChannel::accept() {
    int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    if (!sameUser(client)) {
        ::close(client);
        return;
    }
    std::optional<std::string> line = readLine(client, kRequestMs);
    std::string answer = line ? m_handler(*line) : "error unreadable request";
    writeAll(client, answer + "\n");
    // The caller of a quit waits for the end of this process, which closes the connection.
    if (line && *line == "quit" && answer == "ok") return;
    ::close(client);
}

} // namespace snipvault::qt
