#include "platform/posix/InstanceLock.h"

#include "platform/posix/PosixFs.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snipvault::posix {
namespace {

// A folder only this user can have made: a runtime folder handed to someone else is not used.
bool ownFolder(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Two spellings of one folder (a link in the way, a trailing slash) name one store.
std::string canonical(const std::string& dir) {
    // realpath resolves only what exists; without this a first start could hash another spelling
    // than the next one.
    posix::makeFolders(dir);
    char resolved[PATH_MAX];
    return ::realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
}

std::string settingsFolder() {
    return posix::xdgFolder("XDG_CONFIG_HOME", ".config") + "/ovx";
}

std::string storeKey() {
    const std::string where =
        canonical(settingsFolder()) + "\n" +
        canonical(posix::xdgFolder("XDG_DATA_HOME", ".local/share") + "/svlt");
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : where)
        h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// A start that only asks (heldNow) holds the lock, shared, for a moment; a holder of the lock
// holds it for its whole life. So a lock taken is tried again over this long before it counts
// as another instance's.
constexpr int kTries = 20;
constexpr useconds_t kTryGapMicroseconds = 10000;

int lockFile(int fd, int how) {
    int r;
    do
        r = ::flock(fd, how | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

bool ownRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string InstanceLock::path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && runtime[0] == '/' ? runtime : "";
    if (dir.empty() || !ownFolder(dir)) dir = canonical(settingsFolder());
    if (!ownFolder(dir)) return {};
    return dir + "/snipvault-" + storeKey() + ".lock";
}

bool InstanceLock::heldElsewhere() {
    if (m_elsewhere) return *m_elsewhere;
    m_elsewhere = false;
    const std::string name = path();
    if (name.empty()) return false;
    m_fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) return false;
    if (!ownRegularFile(m_fd)) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    int error = lockFile(m_fd, LOCK_EX);
    for (int n = 1; n < kTries && error == EWOULDBLOCK; ++n) {
        ::usleep(kTryGapMicroseconds);
        error = lockFile(m_fd, LOCK_EX);
    }
    if (error == EWOULDBLOCK) {
        ::close(m_fd);
        m_fd = -1;
        m_elsewhere = true;
    }
    return *m_elsewhere;
}

bool InstanceLock::heldNow() {
    const std::string name = path();
    if (name.empty()) return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool held = ownRegularFile(fd) && lockFile(fd, LOCK_SH) == EWOULDBLOCK;
    ::close(fd); // lets go of the shared lock, if it was taken
    return held;
}

} // namespace snipvault::posix
