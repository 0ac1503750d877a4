// The History window's own work on the fake platform (the drawing is the toolkit's): opening it
// over 1,000 texts, and one key typed into its search box over 10,000 texts of 1 KiB.
#include "app/App.h"
#include "history/History.h"
#include "platform/fake/FakePlatform.h"
#include "ui/HistoryForm.h"
#include "ui/HistoryWindow.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace snipvault {
namespace {

std::u16string textNumber(int n, std::size_t size) {
    static const std::u16string words[] = {u"Report", u"meeting", u"ΚΑΛΗΜΈΡΑ", u"привет",
                                           u"東京",   u"party",   u"Straße",   u"invoice"};
    std::mt19937 random(static_cast<unsigned>(n));
    std::u16string text = u"line " + std::u16string(1, static_cast<char16_t>(u'a' + n % 26));
    while (text.size() < size)
        text += u" " + words[random() % std::size(words)];
    text.resize(size);
    return text;
}

struct Program {
    fake::FakePlatform platform;
    App app{platform.ports(), u""};
    explicit Program(int texts, std::size_t size) {
        if (!app.start()) return;
        app.history().setLimits({static_cast<std::size_t>(texts), std::size_t{64} << 20});
        for (int n = 0; n < texts; ++n)
            app.history().record(textNumber(n, size), n);
    }
};

void BM_OpenWindow(benchmark::State& state) {
    Program p(static_cast<int>(state.range(0)), 80);
    for (auto _ : state) {
        p.app.openHistory();
        state.PauseTiming();
        p.app.historyWindow().form().Hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindow)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FilterEachKey(benchmark::State& state) {
    Program p(static_cast<int>(state.range(0)), 512);
    p.app.openHistory();
    const std::u16string query = u"meeting калимера";
    std::size_t typed = 1;
    for (auto _ : state) {
        p.app.historyWindow().form().Search->setText(query.substr(0, typed));
        typed = typed % query.size() + 1;
    }
}
BENCHMARK(BM_FilterEachKey)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace snipvault

BENCHMARK_MAIN();
