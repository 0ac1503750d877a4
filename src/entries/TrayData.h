#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace snipvault {

// The record's bytes, little-endian, with the alignment of the given pointer size. The number
// fields are copied unchanged, hIcon stands for the record's picture, and the tip's 64 UTF-16
// units follow as they are, so no character of the tip is lost to a code page.
std::vector<std::uint8_t> encodeTrayRecord(const TrayData& data, std::uintptr_t hIcon,
                                           int pointerSize);

} // namespace snipvault
