#pragma once

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/FileWatch.h"
#include "platform/Files.h"
#include "platform/HistoryStore.h"
#include "platform/Hotkeys.h"
#include "platform/Instance.h"
#include "platform/Keystrokes.h"
#include "platform/Launcher.h"
#include "platform/LoginStart.h"
#include "platform/Screen.h"
#include "platform/SettingsBackend.h"
#include "platform/Tray.h"
#include "platform/WindowSystem.h"

namespace snipvault {

// Everything the program reaches outside itself. Built by each main and passed down.
struct Ports {
    Clipboard& clipboard;
    SettingsBackend& settings;
    CodePage& codePage;
    Files& files;
    FileWatch& fileWatch;
    Hotkeys& hotkeys;
    Tray& tray;
    WindowSystem& windows;
    Screen& screen;
    Dialogs& dialogs;
    Launcher& launcher;
    Instance& instance;
    LoginStart& login;
    Keystrokes& keystrokes;
    Clock& clock;
    // The history's file on this machine; null where the build keeps none.
    HistoryStore* history;
};

} // namespace snipvault
