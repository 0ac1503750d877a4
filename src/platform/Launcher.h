#pragma once

#include <string>

namespace snipvault {

class Launcher {
  public:
    virtual ~Launcher() = default;
    // Opens a web or file address with the desktop's handler for it, without a shell and
    // without waiting. False when nothing could be started.
    [[nodiscard]] virtual bool openAddress(const std::u16string& address) = 0;
};

} // namespace snipvault
