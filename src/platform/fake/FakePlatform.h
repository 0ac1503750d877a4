#pragma once

#include "app/Ports.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeCodePage.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeFileWatch.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeHistoryStore.h"
#include "platform/fake/FakeHotkeys.h"
#include "platform/fake/FakeKeystrokes.h"
#include "platform/fake/FakeSettings.h"
#include "platform/fake/FakeTray.h"
#include "platform/fake/FakeView.h"

#include <string>

namespace snipvault::fake {

// The whole fake platform, with its ports ready to hand to the program.
struct FakePlatform {
    FakeClipboard clipboard;
    FakeSettings settings;
    FakeCodePage codePage;
    FakeFiles files;
    FakeFileWatch fileWatch;
    FakeHotkeys hotkeys;
    FakeTray tray;
    FakeDesktop desktop;
    FakeKeystrokes keystrokes;
    FakeClock clock;
    FakeHistoryStore history;

    Ports ports() {
        return {clipboard, settings, codePage, files,   fileWatch, hotkeys,    tray,  desktop,
                desktop,   desktop,  desktop,  desktop, desktop,   keystrokes, clock, &history};
    }
};

std::string utf8(const std::u16string& s);
std::u16string u16(const std::string& utf8);

} // namespace snipvault::fake
