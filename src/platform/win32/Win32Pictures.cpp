/*
 * Loads icons on first request and caches them by picture and size, so repeated calls share one
 * handle. The cache owns the handles, and the destructor frees them.
 */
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

Win32Pictures::~Win32Pictures() {
    for (auto& [key, icon] : m_icons)
        if (icon) DestroyIcon(icon);
}

HICON Win32Pictures::icon(Picture p, int size) const {
    int id = resourceOf(p);
    if (id == 0 || size <= 0) return nullptr;
    // The entry is made before loading, so a failed load stays cached as nullptr and is not tried
    // again.
    auto [it, fresh] = m_icons.try_emplace({p, size}, nullptr);
    if (fresh)
        it->second = static_cast<HICON>(
            LoadImageW(m_instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return it->second;
}

} // namespace snipvault::win32
