#include "AppFixture.h"

#include <functional>

namespace snipvault::test {
namespace {

// The watcher's timer rests while nothing can happen; these tests tick only while it runs, as
// the front ends do.
class Idle : public AppFixture {
  protected:
    void SetUp() override { start(); }
    bool resting() { return !sv().Timer1.enabled(); }
    // One second: the timer ticks if it runs.
    void second() {
        if (!resting()) tick();
    }
};

TEST_F(Idle, RestsAfterAQuietTickAndWakesOnAChange) {
    copy(u"first");
    second(); // takes it, alert picture
    EXPECT_FALSE(resting());
    second(); // alert back to normal: nothing left to do
    EXPECT_TRUE(resting());
    copy(u"second");
    EXPECT_FALSE(resting());
    second();
    EXPECT_EQ(sv().Current->text(), u"second");
}

TEST_F(Idle, KeepsTickingWhileSomethingIsPending) {
    struct Case {
        const char* name;
        std::function<void(fake::FakePlatform&, SvForm&)> make;
    };
    // Each wakes the timer without a clipboard change; the first two also keep it awake.
    const Case cases[] = {
        {"the clipboard is held open",
         [](fake::FakePlatform& p, SvForm&) {
             p.clipboard.busy = 1000;
             p.clipboard.changed();
         }},
        {"the text cannot be read",
         [](fake::FakePlatform& p, SvForm&) {
             p.clipboard.copyText(u"unreadable");
             p.clipboard.failCalls = {p.clipboard.calls + 2, p.clipboard.calls + 4};
         }},
        {"Current was edited",
         [](fake::FakePlatform&, SvForm& sv) { sv.Current->setText(u"typed"); }},
        {"a recent box was edited",
         [](fake::FakePlatform&, SvForm& sv) { sv.Recent[3]->setText(u"typed"); }},
    };
    for (const Case& c : cases) {
        fake::FakePlatform p;
        App app(p.ports(), u"");
        ASSERT_TRUE(app.start());
        Timer& timer = app.sv().Timer1;
        app.sv().Timer1.tick();
        app.sv().Timer1.tick();
        ASSERT_FALSE(timer.enabled()) << c.name;
        c.make(p, app.sv());
        EXPECT_TRUE(timer.enabled()) << c.name;
        const bool failing = p.clipboard.busy > 0 || !p.clipboard.failCalls.empty();
        timer.tick();
        if (failing) {
            EXPECT_TRUE(timer.enabled()) << c.name << ": after the tick";
        }
    }
}

TEST_F(Idle, AClipboardThatCannotTellNeverRests) {
    fake::FakePlatform p;
    p.clipboard.silent = true;
    App app(p.ports(), u"");
    ASSERT_TRUE(app.start());
    for (int i = 0; i < 5; ++i)
        app.sv().Timer1.tick();
    EXPECT_TRUE(app.sv().Timer1.enabled());
}

// Resting changes nothing a user can see: the same events give the same entries, pictures and
// saves second by second as with a timer that never rests.
TEST_F(Idle, RestingSeesWhatATimerThatNeverRestsSees) {
    struct World {
        fake::FakePlatform p;
        App app{p.ports(), u""};
        std::vector<std::u16string> seen;
        void snapshot() {
            std::u16string s = app.sv().Current->text();
            for (TextBox* r : app.sv().Recent)
                s += u"|" + r->text();
            s += u"|" + std::u16string(1, char16_t(u'0' + static_cast<int>(p.tray.current.icon)));
            seen.push_back(s);
        }
    };
    World always, resting;
    ASSERT_TRUE(always.app.start());
    ASSERT_TRUE(resting.app.start());
    always.p.clipboard.silent = true; // cannot rest
    // What happens before each second's tick: a copy, a picture, an edit, or nothing.
    const std::vector<std::function<void(World&)>> events = {
        [](World& w) { w.p.clipboard.copyText(u"a"); },
        {},
        {},
        {},
        [](World& w) { w.p.clipboard.copyText(u"b"); },
        [](World& w) { w.p.clipboard.copyText(u"a"); },
        {},
        [](World& w) { w.p.clipboard.copyFormats({ClipboardKind::Bitmap}); },
        {},
        {},
        [](World& w) { w.app.sv().Current->setText(u"edited"); },
        {},
        [](World& w) { w.p.clipboard.copyText(u"c"); },
        {},
        {},
        {},
    };
    for (World* w : {&always, &resting})
        for (const auto& event : events) {
            if (event) event(*w);
            if (w->app.sv().Timer1.enabled()) w->app.sv().Timer1.tick();
            w->snapshot();
        }
    EXPECT_EQ(always.seen, resting.seen);
    EXPECT_EQ(always.p.files.log.size(), resting.p.files.log.size());
}

} // namespace
} // namespace snipvault::test
