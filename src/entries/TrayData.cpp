#include "entries/TrayData.h"

namespace snipvault {

namespace {

void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

std::vector<std::uint8_t> encodeTrayRecord(const TrayData& d, std::uintptr_t hIcon,
                                           int pointerSize) {
    const bool wide = pointerSize == 8;
    std::vector<std::uint8_t> out(trayRecordSize(pointerSize), 0);
    const std::size_t hWnd = wide ? 8 : 4;
    const std::size_t uID = hWnd + pointerSize;
    const std::size_t hIconAt = wide ? 32 : 20;
    const std::size_t tip = hIconAt + pointerSize;
    put(out, 0, d.cbSize, 4);
    put(out, hWnd, d.hWnd, pointerSize);
    put(out, uID, d.uID, 4);
    put(out, uID + 4, d.uFlags, 4);
    put(out, uID + 8, d.uCallbackMessage, 4);
    put(out, hIconAt, hIcon, pointerSize);
    for (int i = 0; i < kTipLength; ++i)
        put(out, tip + 2 * i, d.szTip[i], 2);
    return out;
}

} // namespace snipvault
