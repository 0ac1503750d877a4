#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace snipvault::fake {

// A clock that stands still until a test sets it.
class FakeClock : public Clock {
  public:
    std::int64_t now() override { return time; }
    std::int64_t time = 1700000000;
};

} // namespace snipvault::fake
