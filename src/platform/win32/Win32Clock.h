#pragma once

#include "platform/Clock.h"

#include <windows.h>

namespace snipvault::win32 {

class Win32Clock : public Clock {
  public:
    std::int64_t now() override {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        const std::uint64_t ticks = (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        // 100 ns ticks since 1601.
        return static_cast<std::int64_t>(ticks / 10000000ull) - 11644473600ll;
    }
};

} // namespace snipvault::win32
