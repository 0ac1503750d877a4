/*
 * Holds the version as three compile-time numbers, together 3.0.19.
 */
#pragma once

namespace snipvault {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 19;

} // namespace snipvault
