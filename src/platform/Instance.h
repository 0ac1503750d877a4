#pragma once

#include <string>

namespace snipvault {

class Instance {
  public:
    virtual ~Instance() = default;
    // Another instance of this program is already running for this user.
    virtual bool anotherRunning() = 0;
    // How a user on this system brings a window the program cannot hide back and ends the
    // program, as a sentence.
    virtual std::u16string wayBack() const = 0;
};

} // namespace snipvault
