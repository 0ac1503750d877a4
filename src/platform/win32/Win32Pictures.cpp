#include "platform/win32/Win32Pictures.h"

#include "platform/win32/res/resource.h"

namespace snipvault::win32 {

namespace {

int resourceOf(Picture p) {
    switch (p) {
    case Picture::Copy:
        return IDI_COPY;
    case Picture::Normal:
        return IDI_NORMAL;
    case Picture::Alert:
        return IDI_ALERT;
    case Picture::AppIcon:
        return IDI_APP;
    case Picture::None:
        break;
    }
    return 0;
}

} // namespace

Win32Pictures::Win32Pictures(HINSTANCE instance) {
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        int id = resourceOf(static_cast<Picture>(i));
        if (id == 0) continue;
        m_icons[i] = static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    }
}

Win32Pictures::~Win32Pictures() {
    for (HICON icon : m_icons)
        if (icon) DestroyIcon(icon);
}

HICON Win32Pictures::icon(Picture p) const {
    auto i = static_cast<std::size_t>(p);
    return i < m_icons.size() ? m_icons[i] : nullptr;
}

} // namespace snipvault::win32
