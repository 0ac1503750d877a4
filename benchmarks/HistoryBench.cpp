// The history at its limits: a search of 10,000 texts of 1 KiB as each key is typed, a new text
// recorded into a full history file, and the file read at start.
#include "history/History.h"
#include "platform/sqlite/SqliteHistoryStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <stdlib.h>
#include <string>
#include <vector>

namespace snipvault {
namespace {

// Text of mixed scripts, 512 UTF-16 units (1 KiB), different for each n.
std::u16string textNumber(int n) {
    static const std::u16string words[] = {u"Report",  u"meeting", u"ΚΑΛΗΜΈΡΑ",   u"привет",
                                           u"東京",    u"party",   u"\U0001F389", u"Straße",
                                           u"invoice", u"draft"};
    std::mt19937 random(static_cast<unsigned>(n));
    std::u16string text;
    while (text.size() < 500)
        text += words[random() % std::size(words)] + u" ";
    const std::string number = std::to_string(n);
    text += std::u16string(number.begin(), number.end());
    text.resize(512, u'.');
    return text;
}

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "svhistory-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : ".";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

void fill(History& history, int texts) {
    for (int n = 0; n < texts; ++n)
        history.record(textNumber(n), n);
}

// Each key typed: the query one letter longer, every text searched again.
void BM_SearchEachKey(benchmark::State& state) {
    History history;
    history.setLimits({10000, std::size_t{64} << 20});
    fill(history, 10000);
    const std::u16string query = u"MEETING калимера 12";
    std::size_t typed = 1, found = 0;
    for (auto _ : state) {
        found = history.search(query.substr(0, typed)).size();
        benchmark::DoNotOptimize(found);
        typed = typed % query.size() + 1;
    }
    state.counters["texts"] = static_cast<double>(history.entries().size());
}
BENCHMARK(BM_SearchEachKey)->Unit(benchmark::kMillisecond);

// One copy into a full history kept in a file: the insert and the oldest dropped, one
// transaction.
void BM_RecordIntoFile(benchmark::State& state) {
    TempDir dir;
    sqlite::SqliteHistoryStore store(dir.path + "/history.sqlite3");
    History history(&store);
    history.setLimits({static_cast<std::size_t>(state.range(0)), std::size_t{64} << 20});
    history.setKeeping(History::Keeping::File);
    fill(history, static_cast<int>(state.range(0)));
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        history.record(textNumber(n), n);
        ++n;
    }
    state.counters["file KiB"] =
        static_cast<double>(std::filesystem::file_size(dir.path + "/history.sqlite3") / 1024);
}
BENCHMARK(BM_RecordIntoFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The start: the file opened, checked and read into memory.
void BM_OpenFile(benchmark::State& state) {
    TempDir dir;
    const std::string path = dir.path + "/history.sqlite3";
    {
        sqlite::SqliteHistoryStore store(path);
        History history(&store);
        history.setLimits({static_cast<std::size_t>(state.range(0)), std::size_t{64} << 20});
        history.setKeeping(History::Keeping::File);
        fill(history, static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        sqlite::SqliteHistoryStore store(path);
        History history(&store);
        history.setLimits({static_cast<std::size_t>(state.range(0)), std::size_t{64} << 20});
        history.setKeeping(History::Keeping::File);
        benchmark::DoNotOptimize(history.entries().size());
    }
}
BENCHMARK(BM_OpenFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace snipvault

BENCHMARK_MAIN();
