#pragma once

#include <cstdint>

namespace snipvault {

// The time of day, for when a text was copied.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since 1970 (UTC).
    virtual std::int64_t now() = 0;
};

} // namespace snipvault
