#include "platform/posix/PosixFs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace snipvault::posix {

namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link at path names, so replacing it keeps the link; path otherwise.
std::string resolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return path;
    return resolved;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "."; // no home at all: stay beside the program rather than in a shared folder
}

// A write cut short by a crash or a kill leaves its temporary file behind. A write in progress
// touches its file within moments, so one this old belongs to no live write.
constexpr std::time_t kStaleTempSeconds = 10;

constexpr std::size_t kTempSuffixLength = 6; // the XXXXXX of mkstemp

// Files whose folder held no leftover of theirs, old or young, at the last look. Only this
// program's writes make them, and a write that finishes leaves none, so such a folder is not
// looked at again until the next start.
std::mutex cleanMutex;
std::unordered_set<std::string> cleanTargets;

bool knownClean(const std::string& target) {
    std::lock_guard lock(cleanMutex);
    return cleanTargets.contains(target);
}

} // namespace

void removeLeftoverTemps(const std::string& path) {
    const std::string target = resolveLink(path);
    const std::string folder = folderOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    bool young = false;
    const std::string prefix = "." + nameOf(target) + ".";
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view found(entry->d_name);
        if (found.size() != prefix.size() + kTempSuffixLength || !found.starts_with(prefix))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now - st.st_mtime < kStaleTempSeconds ||
            ::unlinkat(::dirfd(dir), entry->d_name, 0) != 0)
            young = true;
    }
    ::closedir(dir);
    std::lock_guard lock(cleanMutex);
    if (young)
        cleanTargets.erase(target);
    else
        cleanTargets.insert(target);
}

bool isOwnRegularFile(const std::string& path) {
    struct stat link {
    }, file{};
    if (::lstat(path.c_str(), &link) != 0 || link.st_uid != ::geteuid()) return false;
    if (!S_ISLNK(link.st_mode)) return S_ISREG(link.st_mode);
    return ::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::geteuid();
}

bool makePrivate(int fd) {
    if (::fchmod(fd, kFileMode) == 0) return true;
    return errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    // Someone who can write the folder could have put a link there to any file of ours.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !isOwnRegularFile(path)) return false;
    std::string target = resolveLink(path);
    std::string folder = folderOf(target);
    // A hidden name, so no listing pattern the program uses ever matches a half-written file.
    std::string temp = folder + "/." + nameOf(target) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = makePrivate(fd) && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(name.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    syncFolder(folder);
    if (!knownClean(target)) removeLeftoverTemps(target);
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, int* errnoOut,
                                         std::uint64_t maxBytes) {
    auto fail = [errnoOut](int e) -> std::optional<std::string> {
        if (errnoOut) *errnoOut = e;
        return std::nullopt;
    };
    // Non-blocking, so a FIFO planted under the name cannot hang the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(EINVAL);
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(EFBIG);
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return fail(e);
        }
        if (n == 0) break;
        // A file that grows while it is read is no file of ours either.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(EFBIG);
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool makeFolders(const std::string& path) {
    struct stat st {};
    if (path.empty()) return false;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = folderOf(path);
    if (parent != path && parent != "." && parent != "/" && !makeFolders(parent)) return false;
    if (::mkdir(path.c_str(), kFolderMode) != 0) return errno == EEXIST;
    // The umask may have taken bits away; the owner must keep all three.
    ::chmod(path.c_str(), kFolderMode);
    return true;
}

std::string xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return homeFolder() + "/" + fallback;
}

} // namespace snipvault::posix
