#pragma once

#include <optional>
#include <string>

namespace snipvault::qt {

// One running program per user and display: an exclusive flock on a file in the user's runtime
// folder, held until the process ends (the kernel lets it go even after a crash).
class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process holds the lock; asked once, the answer is kept.
    bool heldElsewhere();

  private:
    static std::string folder();
    static std::string fileName();
    int m_fd = -1;
    std::optional<bool> m_elsewhere;
};

} // namespace snipvault::qt
