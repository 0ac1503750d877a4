#pragma once

#include <functional>
#include <string>

namespace snipvault {

// Tells when a file may have changed on disk, and wakes the program for nothing else.
class FileWatch {
  public:
    virtual ~FileWatch() = default;
    // From now on `changed` runs on the program's thread soon after the file the path names
    // (relative: in the current directory) is written, replaced, created or removed, by anyone,
    // the program included; several changes may be told as one. A later call watches the new
    // path instead. False when it cannot be watched: the caller then looks only when it saves.
    [[nodiscard]] virtual bool watch(const std::string& path, std::function<void()> changed) = 0;
};

} // namespace snipvault
