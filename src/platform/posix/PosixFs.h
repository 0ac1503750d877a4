#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace snipvault::posix {

// Private files: everything the program writes is for its owner's eyes only, whatever the umask.
inline constexpr unsigned kFileMode = 0600;
inline constexpr unsigned kFolderMode = 0700;

// No file the program reads is anywhere near this large; a larger one is not read at all.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{64} << 20;

// Gives the open file mode 0600. A file system without Unix modes (FAT and exFAT, many network
// shares, FUSE ones) refuses any mode (ENOSYS, EPERM, EOPNOTSUPP): its files are as private as
// its mount makes them, and that is no failure. False for any other failure.
bool makePrivate(int fd);

// Writes bytes to a temporary file beside path (mode 0600 where the file system has modes), flushes
// it to disk and renames it over path, so a failure at any point leaves the old file whole. A
// symbolic link is followed, so the file it names is the one replaced. Only the user's own is
// written: a link or a file of someone else's, or a link to one, fails. False when anything failed;
// the temporary file is then gone. After a success, the leftovers of earlier writes are removed
// (removeLeftoverTemps), unless the last look found none, not even one too young to remove.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Whether path names a regular file of this user, and for a link, whether the link and the file
// it names both are.
bool isOwnRegularFile(const std::string& path);

// Removes the temporary files of earlier writes of path that a crash or a kill left behind;
// only files a few seconds old, so a write in progress elsewhere keeps its own.
void removeLeftoverTemps(const std::string& path);

// The whole content of a regular file; nullopt when it cannot be read. errnoOut receives the
// reason (ENOENT for a missing file, EFBIG for one larger than maxBytes).
std::optional<std::string> readWholeFile(const std::string& path, int* errnoOut = nullptr,
                                         std::uint64_t maxBytes = kMaxReadBytes);

// Creates the folder and any missing parents, each new one with mode 0700. True when the folder
// exists afterwards.
bool makeFolders(const std::string& path);

// An XDG base folder: the variable when it holds an absolute path, else $HOME/<fallback>.
std::string xdgFolder(const char* variable, const char* fallback);

} // namespace snipvault::posix
