#include "platform/linux/InotifyWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace snipvault::session {

namespace {
// A sync tool writes in place (close after write) or renames a finished file over the old one;
// a removal matters too, so a store that comes back is read again.
constexpr std::uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ONLYDIR;
} // namespace

InotifyWatch::InotifyWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
}

InotifyWatch::~InotifyWatch() {
    m_notifier.reset();
    if (m_fd >= 0) ::close(m_fd);
}

bool InotifyWatch::watch(const std::string& path, std::function<void()> changed) {
    if (m_fd < 0) return false;
    if (m_wd >= 0) ::inotify_rm_watch(m_fd, m_wd);
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    m_changed = std::move(changed);
    m_wd = ::inotify_add_watch(m_fd, folder.c_str(), kEvents);
    return m_wd >= 0;
}

void InotifyWatch::drain() {
    alignas(inotify_event) char buf[4096];
    bool ours = false;
    while (true) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buf + at, sizeof event);
            const char* name = buf + at + sizeof event;
            ours = ours || (event.len > 0 && m_name == name) || (event.mask & IN_Q_OVERFLOW);
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (ours && m_changed) m_changed();
}

} // namespace snipvault::session
