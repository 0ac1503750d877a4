/*
 * Takes a non-blocking flock on a per-display file and keeps its descriptor open, so the lock
 * lasts as long as the object. The first call does the work and caches its answer; without a
 * folder or an openable file it answers that nobody else holds the lock.
 */
#include "platform/qt/InstanceLock.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snipvault::qt {

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string InstanceLock::folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return runtime;
    // No runtime folder: a private one of our own under /tmp, refused when someone else made it.
    std::string dir = "/tmp/snipvault-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    // An existing folder makes mkdir fail, so this check alone decides. lstat sees a symlink
    // itself, which is no directory.
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir;
}

// DISPLAY ":0" gives "snipvault-_0.lock"; a slash is replaced too, so the result stays a single
// file name.
std::string InstanceLock::fileName() {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    for (char& c : display)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) c = '_';
    return "snipvault-" + display + ".lock";
}

bool InstanceLock::heldElsewhere() {
    if (m_elsewhere) return *m_elsewhere;
    m_elsewhere = false;
    const std::string dir = folder();
    if (dir.empty()) return false;
    const std::string path = dir + "/" + fileName();
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) return false;
    int r;
    do
        r = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    // Only this error means another holder. After success m_fd stays open, since closing it would
    // drop the lock.
    if (r != 0 && errno == EWOULDBLOCK) {
        ::close(m_fd);
        m_fd = -1;
        m_elsewhere = true;
    }
    return *m_elsewhere;
}

} // namespace snipvault::qt
