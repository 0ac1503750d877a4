#pragma once

#include "platform/Clock.h"

#include <chrono>

namespace snipvault::posix {

class SystemClock : public Clock {
  public:
    std::int64_t now() override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace snipvault::posix
