// One clipboard watcher tick with every slot holding 65,536 characters, on the fake platform.
#include "app/App.h"
#include "platform/fake/FakePlatform.h"

#include <benchmark/benchmark.h>

namespace snipvault {
namespace {

struct Filled {
    fake::FakePlatform platform;
    App app{platform.ports(), u""};

    Filled() {
        app.start();
        SvForm& sv = app.sv();
        sv.SaveEach->setChecked(false);
        for (int i = 0; i < SvForm::kSaved; ++i)
            sv.Text[i]->setText(std::u16string(65536, static_cast<char16_t>(u'a' + i)));
        for (int i = 0; i < SvForm::kRecent; ++i)
            sv.Recent[i]->setText(std::u16string(65536, static_cast<char16_t>(u'A' + i)));
    }
};

// The common case: the clipboard has not changed since the last tick.
void BM_TickUnchanged(benchmark::State& state) {
    Filled f;
    f.platform.clipboard.copyText(std::u16string(65536, u'z'));
    f.app.sv().Timer1.tick();
    for (auto _ : state)
        f.app.sv().Timer1.tick();
}
BENCHMARK(BM_TickUnchanged);

// Worst case: a new text at every tick, which shifts the whole list.
void BM_TickNewText(benchmark::State& state) {
    Filled f;
    std::u16string a(65536, u'x'), b(65536, u'y');
    bool flip = false;
    for (auto _ : state) {
        f.platform.clipboard.copyText((flip = !flip) ? a : b);
        f.app.sv().Timer1.tick();
    }
}
BENCHMARK(BM_TickNewText);

} // namespace
} // namespace snipvault

BENCHMARK_MAIN();
