#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace snipvault {

class CodePage;

// The record's bytes, little-endian, with the alignment of the given pointer size. The number
// fields are copied unchanged, hIcon stands for the record's picture, and the tip's 64
// characters become 64 ANSI bytes (a character that takes several bytes in the code page
// becomes "?", so the field keeps its size).
std::vector<std::uint8_t> encodeTrayRecord(const TrayData& data, std::uintptr_t hIcon,
                                           const CodePage& codePage, int pointerSize);

} // namespace snipvault
