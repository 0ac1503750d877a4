#pragma once

#include <optional>
#include <string>

namespace snipvault::posix {

// Private files: everything the program writes is for its owner's eyes only, whatever the umask.
inline constexpr unsigned kFileMode = 0600;
inline constexpr unsigned kFolderMode = 0700;

// Writes bytes to a temporary file beside path (mode 0600), flushes it to disk and renames it over
// path, so a failure at any point leaves the old file whole. A symbolic link is followed, so the
// file it names is the one replaced. False when anything failed; the temporary file is then gone.
// After a success, the leftovers of earlier writes are removed (removeLeftoverTemps).
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Removes the temporary files of earlier writes of path that a crash or a kill left behind;
// only files a few seconds old, so a write in progress elsewhere keeps its own.
void removeLeftoverTemps(const std::string& path);

// The whole content of a regular file; nullopt when it cannot be read. errnoOut receives the
// reason (ENOENT for a missing file).
std::optional<std::string> readWholeFile(const std::string& path, int* errnoOut = nullptr);

// Creates the folder and any missing parents, each new one with mode 0700. True when the folder
// exists afterwards.
bool makeFolders(const std::string& path);

// An XDG base folder: the variable when it holds an absolute path, else $HOME/<fallback>.
std::string xdgFolder(const char* variable, const char* fallback);

} // namespace snipvault::posix
