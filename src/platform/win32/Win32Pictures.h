#pragma once

#include "ui/Control.h"

#include <windows.h>

#include <map>
#include <utility>

namespace snipvault::win32 {

// The program's icons from the resources, each at the sizes asked for: the system picks the
// nearest frame of the multi-size .ico and scales only when it has none. Every icon loaded is
// kept for the whole run, so a handle given out stays valid.
class Win32Pictures {
  public:
    explicit Win32Pictures(HINSTANCE instance) : m_instance(instance) {}
    ~Win32Pictures();
    Win32Pictures(const Win32Pictures&) = delete;
    Win32Pictures& operator=(const Win32Pictures&) = delete;

    // nullptr for Picture::None. size: the side in pixels.
    HICON icon(Picture picture, int size) const;

  private:
    HINSTANCE m_instance;
    mutable std::map<std::pair<Picture, int>, HICON> m_icons;
};

} // namespace snipvault::win32
