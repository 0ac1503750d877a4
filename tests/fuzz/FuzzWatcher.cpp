// The clipboard watcher driven by random sequences of clipboard events, checked after every
// clean tick against the rules written out independently here.
#include "app/App.h"
#include "platform/fake/FakePlatform.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace snipvault;

struct State {
    std::array<std::u16string, SvForm::kSaved> saved;
    std::array<std::u16string, SvForm::kRecent> recent;
    std::array<bool, SvForm::kRecent> recentEnabled{};
    std::u16string current;
    Picture trayIcon = Picture::None;
};

State read(App& app, fake::FakePlatform& p) {
    State s;
    SvForm& sv = app.sv();
    for (int i = 0; i < SvForm::kSaved; ++i)
        s.saved[i] = sv.Text[i]->text();
    for (int i = 0; i < SvForm::kRecent; ++i) {
        s.recent[i] = sv.Recent[i]->text();
        s.recentEnabled[i] = sv.RecentBut[i]->enabled();
    }
    s.current = sv.Current->text();
    s.trayIcon = p.tray.current.icon;
    return s;
}

// What one tick must make of `before`, given what the clipboard holds.
State expected(const State& before, const fake::FakeClipboard& clip, Picture normal,
               Picture alert) {
    State s = before;
    if (!clip.formats.count(ClipboardKind::Text)) {
        s.current.clear();
        return s;
    }
    const std::u16string& text = clip.content;
    if (text.size() > 65536 || clip.isPrivate) return s;
    if (text == before.current) {
        s.trayIcon = before.trayIcon == alert ? normal : before.trayIcon;
    } else {
        s.trayIcon = alert;
        s.current = text;
        bool covered = false;
        for (const auto& t : before.saved)
            covered = covered || t == before.recent[0];
        for (int i = 1; i < SvForm::kRecent; ++i)
            covered = covered || before.recent[i] == before.recent[0];
        if (!covered)
            for (int i = SvForm::kRecent - 1; i >= 1; --i)
                s.recent[i] = before.recent[i - 1];
        s.recent[0] = text;
    }
    for (int i = 0; i < SvForm::kRecent; ++i)
        s.recentEnabled[i] = s.recentEnabled[i] || !s.recent[i].empty();
    return s;
}

bool same(const State& a, const State& b) {
    return a.saved == b.saved && a.recent == b.recent && a.recentEnabled == b.recentEnabled &&
           a.current == b.current && a.trayIcon == b.trayIcon;
}

// Few distinct texts, so that repeats and covered slots come up often.
std::u16string token(std::uint8_t b) {
    switch (b % 16) {
    case 0:
        return u"";
    case 10:
        return u"a\r\nb";
    case 11:
        return std::u16string(65536, u'x');
    case 12:
        return std::u16string(65537, u'x');
    case 13:
        return u"\xE9\xFFFF\xD800";
    default:
        return std::u16string(1, static_cast<char16_t>(u'a' + b % 16 % 10));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fake::FakePlatform p;
    App app(p.ports(), u"");
    if (!app.start()) std::abort();
    SvForm& sv = app.sv();
    sv.SaveEach->setChecked(false); // saving is not what this checks, and it is slow here
    const Picture normal = Picture::Normal;
    const Picture alert = Picture::Alert;
    // Before the first tick the tray shows the normal picture.
    for (std::size_t i = 0; i + 1 < size && i < 400; i += 2) {
        const std::uint8_t op = data[i], arg = data[i + 1];
        switch (op % 8) {
        case 0:
            p.clipboard.copyText(token(arg));
            break;
        case 1:
            p.clipboard.copyFormats({ClipboardKind::Bitmap});
            break;
        case 2:
        case 3: {
            State before = read(app, p);
            State want = expected(before, p.clipboard, normal, alert);
            sv.Timer1.tick();
            if (!same(read(app, p), want)) std::abort();
            break;
        }
        case 4:
            sv.Text[arg % SvForm::kSaved]->setText(token(arg / 16));
            break;
        case 5:
            if (arg & 1)
                sv.Current->setText(token(arg / 2));
            else
                sv.Recent[arg / 2 % SvForm::kRecent]->setText(token(arg / 16));
            break;
        case 6:
            // A held-open clipboard during a tick or a copy: only crashes and hangs are checked.
            p.clipboard.busy = 1 + arg % 3;
            if (arg & 0x10)
                sv.RecentBut[arg / 32 % SvForm::kRecent]->click();
            else
                sv.Timer1.tick();
            p.clipboard.busy = 0;
            break;
        case 7:
            p.clipboard.copyText(token(arg));
            p.clipboard.isPrivate = true;
            break;
        }
    }
    app.quit();
    return 0;
}
