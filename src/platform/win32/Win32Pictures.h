#pragma once

#include "ui/Control.h"

#include <windows.h>

#include <array>

namespace snipvault::win32 {

// The program's icons, loaded once from the resources and kept for the whole run.
class Win32Pictures {
  public:
    explicit Win32Pictures(HINSTANCE instance);
    ~Win32Pictures();
    Win32Pictures(const Win32Pictures&) = delete;
    Win32Pictures& operator=(const Win32Pictures&) = delete;

    // nullptr for Picture::None.
    HICON icon(Picture picture) const;

  private:
    std::array<HICON, 5> m_icons{};
};

} // namespace snipvault::win32
