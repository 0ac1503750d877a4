#pragma once

namespace snipvault {

// Saved entry i is hotkey id i; recent entry j is id 20 + j. Ids 10 to 19 are never used.
inline constexpr int kFirstRecentId = 20;

} // namespace snipvault
