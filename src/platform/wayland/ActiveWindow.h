#pragma once

#include "platform/Keystrokes.h"

#include <QGuiApplication>

#include <cstdint>

namespace snipvault::wayland {

// The focused window from a compositor's list of its windows by handle: the one it calls active,
// and ours while one of our windows (they are on XWayland) has the toolkit's focus.
template <class Windows> FocusedWindow activeWindow(const Windows& windows) {
    FocusedWindow window;
    window.ours = QGuiApplication::focusWindow() != nullptr;
    for (const auto& [handle, w] : windows) {
        if (!w.activated) continue;
        window.id = reinterpret_cast<std::uintptr_t>(handle);
        window.appClass = w.appId;
    }
    return window;
}

} // namespace snipvault::wayland
