/*
 * Answers file questions by path and does the reading, creating, replacing and removing behind
 * them. Reading and replacing go through the helpers of PosixFs, while the rest asks the system
 * directly and keeps no state between calls. Failures come back as false or nullopt, except in
 * remove, which reports nothing.
 */
#include "platform/posix/PosixFiles.h"

#include "platform/posix/PosixFs.h"

#include <cerrno>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snipvault::posix {

namespace {

bool isOrdinaryFile(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A pattern that spells out the leading dot does match such names in glob, so they are dropped
    // here.
    if (name.empty() || name[0] == '.') return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::optional<std::string> PosixFiles::readOrCreate(const std::string& path) {
    removeLeftoverTemps(path);
    int error = 0;
    if (auto bytes = readWholeFile(path, &error)) return bytes;
    // Only a missing file may be created; one that exists but cannot be read must not pass for
    // empty.
    if (error != ENOENT) return std::nullopt;
    // O_EXCL makes this fail when another process creates the file after the read above, so its
    // content is not reported as empty.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return std::nullopt;
    bool ok = ::fchmod(fd, kFileMode) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) return std::nullopt;
    return std::string();
}

bool PosixFiles::replace(const std::string& path, const std::string& bytes) {
    return writeFileAtomically(path, bytes);
}

bool PosixFiles::exists(const std::string& pattern) {
    if (pattern.empty()) return false;
    glob_t found{};
    bool any = false;
    // GLOB_NOESCAPE keeps a backslash an ordinary character of the name.
    if (::glob(pattern.c_str(), GLOB_NOESCAPE, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc && !any; ++i)
            any = isOrdinaryFile(found.gl_pathv[i]);
    }
    ::globfree(&found);
    return any;
}

bool PosixFiles::isOwnFile(const std::string& path) {
    return isOwnRegularFile(path);
}

std::optional<std::uint64_t> PosixFiles::fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

void PosixFiles::remove(const std::string& path) {
    struct stat st {};
    // lstat judges a link by its own owner, and unlink then takes the link, not its target.
    if (::lstat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid()) ::unlink(path.c_str());
}

bool PosixFiles::sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string PosixFiles::windowsDirectory() {
    std::string dir = xdgFolder("XDG_DATA_HOME", ".local/share") + "/svlt";
    makeFolders(dir);
    return dir;
}

} // namespace snipvault::posix
