#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace snipvault {

class CodePage;

inline constexpr std::uint32_t kNifMessage = 1;
inline constexpr std::uint32_t kNifIcon = 2;
inline constexpr std::uint32_t kNifTip = 4;
inline constexpr std::uint32_t kWmMouseMove = 0x200;
inline constexpr int kTipLength = 64;

// The tray icon record, held with a wide tip and converted to the shell's first-version ANSI
// layout for each call.
struct TrayData {
    std::uint32_t cbSize = 0;
    std::uintptr_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    std::uintptr_t hIcon = 0;
    std::array<char16_t, kTipLength> szTip{};

    // The tip as the shell shows it: up to the first NUL.
    std::u16string tip() const;
};

// Size of the first-version record: 88 bytes with 32-bit pointers, 104 with 64-bit ones.
constexpr std::uint32_t trayRecordSize(int pointerSize) { return pointerSize == 8 ? 104 : 88; }

// The record's bytes, little-endian, with the alignment of the given pointer size. The six
// number fields are copied unchanged, the tip's 64 characters become 64 ANSI bytes (a character
// that takes several bytes in the code page becomes "?", so the field keeps its size).
std::vector<std::uint8_t> encodeTrayRecord(const TrayData& data, const CodePage& codePage,
                                           int pointerSize);

} // namespace snipvault
