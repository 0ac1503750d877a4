#include "platform/posix/PosixFiles.h"

#include "platform/posix/PosixFs.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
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
    if (error != ENOENT) return std::nullopt;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return std::nullopt;
    bool ok = makePrivate(fd);
    ok = ::close(fd) == 0 && ok;
    if (!ok) return std::nullopt;
    return std::string();
}

std::optional<std::string> PosixFiles::read(const std::string& path) {
    return readWholeFile(path);
}

std::optional<FileStamp> PosixFiles::stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_size),
                     std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool PosixFiles::replace(const std::string& path, const std::string& bytes) {
    // A rename needs only the folder's leave, so a store the user made read-only would go.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) return false;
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

bool PosixFiles::rename(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
    // link() refuses an existing name, where rename() would replace it. A file system without
    // hard links (FAT, some shares) gets renameat2's own refusal instead.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
    if (errno == EEXIST) return false;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

std::vector<std::string> PosixFiles::matching(const std::string& folder,
                                              const std::string& pattern) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string path = folder + entry->d_name;
        if (::fnmatch(pattern.c_str(), entry->d_name, FNM_NOESCAPE) == 0 && isOrdinaryFile(path))
            found.push_back(path);
    }
    ::closedir(dir);
    return found;
}

bool PosixFiles::sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string PosixFiles::defaultStoreFolder() {
    std::string dir = xdgFolder("XDG_DATA_HOME", ".local/share") + "/svlt";
    makeFolders(dir);
    return dir;
}

} // namespace snipvault::posix
