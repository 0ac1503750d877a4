#pragma once

#include "platform/Instance.h"

#include <optional>
#include <string>

namespace snipvault::posix {

// One running program per user and store location, whatever the display: an exclusive flock
// on a file named after the folders of the settings and the text store, held until the process
// ends (the kernel lets it go even after a crash). The file lies in the user's runtime folder,
// else beside the settings file.
class InstanceLock : public Instance {
  public:
    InstanceLock() = default;
    ~InstanceLock() override;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process holds the lock; asked once, the answer is kept. A lock that
    // cannot be made at all never keeps the program from running.
    bool heldElsewhere();
    bool anotherRunning() override { return heldElsewhere(); }
    std::u16string wayBack() const override {
        return u"Bring the window back with \"snipvault --show\"; end the program with "
               u"\"snipvault --quit\".";
    }

    // Whether a process holds the lock now, asked by a start that does not run the program: it
    // takes a shared lock for a moment, which a start at the same moment waits out.
    static bool heldNow();

    // The lock's full name; "" when there is no folder for it.
    static std::string path();

  private:
    int m_fd = -1;
    std::optional<bool> m_elsewhere;
};

} // namespace snipvault::posix
