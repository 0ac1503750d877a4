#include "platform/linux/SwayIpc.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace snipvault::session {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
// Far beyond any reply to our commands; a larger length is a broken stream.
constexpr std::uint32_t kMaxPayload = 16u << 20;

// False on a timeout, and also when poll reports just an error or a hang-up without the event
// asked for.
bool waitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    int r;
    do
        r = ::poll(&p, 1, SwayIpc::kTimeoutMs);
    while (r < 0 && errno == EINTR);
    return r == 1 && (p.revents & events);
}

void putNumber(std::string& out, std::uint32_t n) {
    char bytes[4];
    std::memcpy(bytes, &n, 4);
    out.append(bytes, 4);
}

// Needs at least four bytes. The copy also works at unaligned offsets, such as the type's at 10.
std::uint32_t getNumber(std::string_view bytes) {
    std::uint32_t n;
    std::memcpy(&n, bytes.data(), 4);
    return n;
}

std::size_t skipSpace(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    return i;
}

} // namespace

std::optional<SwayIpc> SwayIpc::open() {
    const char* path = std::getenv("SWAYSOCK");
    if (!path || !*path) return std::nullopt;
    return open(path);
}

std::optional<SwayIpc> SwayIpc::open(const std::string& path) {
    SwayIpc ipc(-1, path);
    // Only a socket that speaks the protocol counts.
    if (!ipc.call(kGetVersion, "")) return std::nullopt;
    return ipc;
}

bool SwayIpc::connectSocket() {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating null, so a path that fills the array is refused, not
    // cut short.
    if (m_path.empty() || m_path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
    ::close(m_fd);
    m_fd = -1;
    return false;
}

SwayIpc::SwayIpc(SwayIpc&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) {
    // Without this, both objects would close the same descriptor.
    other.m_fd = -1;
}

SwayIpc& SwayIpc::operator=(SwayIpc&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

SwayIpc::~SwayIpc() {
    if (m_fd >= 0) ::close(m_fd);
}

// A four-byte payload gives 18 bytes: 6 of magic, 4 of length, 4 of type and the payload.
std::string SwayIpc::frame(std::uint32_t type, std::string_view payload) {
    std::string out(kMagic);
    putNumber(out, static_cast<std::uint32_t>(payload.size()));
    putNumber(out, type);
    out.append(payload);
    return out;
}

std::optional<SwayIpc::Header> SwayIpc::parseHeader(std::string_view bytes) {
    if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    return Header{getNumber(bytes.substr(6)), getNumber(bytes.substr(10))};
}

// Searches the text for "success" keys instead of parsing the JSON. Each one must be followed by a
// colon and true, and at least one must be there: [{"success":true},{"success":false}] fails at
// its second key.
bool SwayIpc::allSucceeded(std::string_view reply) {
    std::size_t i = skipSpace(reply, 0);
    if (i >= reply.size() || reply[i] != '[') return false;
    constexpr std::string_view kKey = "\"success\"";
    bool any = false;
    for (std::size_t at = reply.find(kKey); at != std::string_view::npos;
         at = reply.find(kKey, at + 1)) {
        // A quote inside a string value comes escaped, so this is a key of the reply.
        if (at > 0 && reply[at - 1] == '\\') continue;
        std::size_t j = skipSpace(reply, at + kKey.size());
        // Without a colon the match is a string value, not a key.
        if (j >= reply.size() || reply[j] != ':') continue;
        j = skipSpace(reply, j + 1);
        if (reply.substr(j, 4) != "true") return false;
        any = true;
    }
    return any;
}

bool SwayIpc::sendAll(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(m_fd, POLLOUT)) return false;
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which by default
        // ends the process. MSG_DONTWAIT leaves the waiting to waitFor and its timeout.
        const ssize_t n =
            ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool SwayIpc::readExactly(std::string& out, std::size_t n) {
    out.clear();
    char buf[4096];
    while (out.size() < n) {
        if (!waitFor(m_fd, POLLIN)) return false;
        // Never asks for more than is missing, so the header read leaves the body in the socket. A
        // 5000-byte body takes at least two reads, of up to 4096 bytes each.
        const std::size_t want = std::min(sizeof buf, n - out.size());
        const ssize_t got = ::recv(m_fd, buf, want, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero means the peer closed the connection before all the bytes came.
        if (got <= 0) return false;
        out.append(buf, static_cast<std::size_t>(got));
    }
    return true;
}

std::optional<std::string> SwayIpc::call(std::uint32_t type, const std::string& payload) {
    if (m_fd < 0 && !connectSocket()) return std::nullopt;
    std::string header, body;
    std::optional<Header> h;
    // The order matters: the length is checked against the limit before it sets how much to read.
    const bool ok = sendAll(frame(type, payload)) && readExactly(header, kHeaderSize) &&
                    (h = parseHeader(header)) && h->length <= kMaxPayload &&
                    readExactly(body, h->length);
    // A stream that went wrong halfway cannot be read in step again.
    if (!ok) {
        ::close(m_fd);
        m_fd = -1;
        return std::nullopt;
    }
    // The whole reply has been read, so the stream is still in step and the socket stays open.
    if (h->type != type) return std::nullopt;
    return body;
}

bool SwayIpc::subscribe(const std::string& events) {
    const std::optional<std::string> reply = call(kSubscribe, events);
    return reply && reply->find("true") != std::string::npos;
}

std::optional<std::pair<std::uint32_t, std::string>> SwayIpc::readMessage() {
    if (m_fd < 0) return std::nullopt;
    std::string header, body;
    std::optional<Header> h;
    if (readExactly(header, kHeaderSize) && (h = parseHeader(header)) && h->length <= kMaxPayload &&
        readExactly(body, h->length))
        return std::make_pair(h->type, body);
    ::close(m_fd);
    m_fd = -1;
    return std::nullopt;
}

bool SwayIpc::isReload(std::string_view payload) {
    constexpr std::string_view kKey = "\"change\"";
    const std::size_t at = payload.find(kKey);
    if (at == std::string_view::npos) return false;
    std::size_t i = skipSpace(payload, at + kKey.size());
    if (i >= payload.size() || payload[i] != ':') return false;
    i = skipSpace(payload, i + 1);
    return payload.substr(i, 8) == "\"reload\"";
}

bool SwayIpc::run(const std::string& commands) {
    const std::optional<std::string> reply = call(kRunCommand, commands);
    return reply && allSucceeded(*reply);
}

} // namespace snipvault::session
