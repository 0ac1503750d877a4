#pragma once

#include "platform/Clipboard.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Hotkeys.h"
#include "platform/SettingsBackend.h"
#include "platform/Tray.h"

namespace snipvault {

// Everything the program reaches outside itself. Built by each main and passed down.
struct Ports {
    Clipboard& clipboard;
    SettingsBackend& settings;
    CodePage& codePage;
    Files& files;
    Hotkeys& hotkeys;
    WindowProcHook& wndProc;
    Tray& tray;
    Desktop& desktop;
};

} // namespace snipvault
