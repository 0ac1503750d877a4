// SaveData with every slot at 65,536 characters, and LoadData of the file it writes: once on the
// fake platform (the program's own work) and once on the real POSIX files, code page and
// settings file in a temporary folder (with the flush to disk that every save makes).
#include "app/Ports.h"
#include "platform/fake/FakePlatform.h"
#include "platform/posix/IconvCodePage.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/RegFileSettings.h"
#include "storage/Registry.h"
#include "storage/Storage.h"
#include "storage/StorageLocation.h"
#include "ui/Forms.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace snipvault {
namespace {

constexpr std::size_t kSlotLength = 65536;

void fill(SvForm& sv) {
    for (int i = 0; i < SvForm::kSaved; ++i)
        sv.Text[i]->setText(std::u16string(kSlotLength, static_cast<char16_t>(u'a' + i)));
    for (int i = 0; i < SvForm::kRecent; ++i)
        sv.Recent[i]->setText(std::u16string(kSlotLength, static_cast<char16_t>(u'\u00c0' + i)));
}

// The real POSIX ports, everything inside one temporary folder.
struct PosixPorts {
    std::string dir;
    fake::FakePlatform rest; // clipboard, hotkeys, tray and desktop are not measured
    posix::PosixFiles files;
    posix::IconvCodePage codePage{"UTF-8"};
    posix::RegFileSettings settings;

    PosixPorts() : dir(makeDir()), settings(dir + "/ovx/svlt.reg") {}
    ~PosixPorts() { std::filesystem::remove_all(dir); }

    Ports ports() {
        return {rest.clipboard, settings,        codePage,     files,
                rest.fileWatch, rest.hotkeys,    rest.tray,    rest.desktop,
                rest.desktop,   rest.desktop,    rest.desktop, rest.desktop,
                rest.desktop,   rest.keystrokes, rest.clock,   &rest.history};
    }
    static std::string makeDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "svbench-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        return ::mkdtemp(name.data()) ? name.data() : ".";
    }
};

// The storage parts alone, sv loaded, storing in storeDir.
struct StorageParts {
    StorageParts(Ports ports, const std::string& storeDir)
        : forms(ports.windows), registry(ports.settings, ports.codePage),
          location(ports.files, ports.codePage),
          storage(ports.files, ports.codePage, registry, forms, location) {
        forms.loadSv();
        location.setStoreDir(storeDir);
    }
    Forms forms;
    Registry registry;
    StorageLocation location;
    Storage storage;
};

template <class Platform>
void saveFilled(benchmark::State& state, Platform& platform, const std::string& storeDir) {
    StorageParts parts(platform.ports(), storeDir);
    fill(parts.forms.sv());
    for (auto _ : state)
        if (!parts.storage.SaveData()) state.SkipWithError("save failed");
}

template <class Platform>
void loadFilled(benchmark::State& state, Platform& platform, const std::string& storeDir) {
    {
        StorageParts writer(platform.ports(), storeDir);
        fill(writer.forms.sv());
        if (!writer.storage.SaveData()) state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto parts = std::make_unique<StorageParts>(platform.ports(), storeDir);
        state.ResumeTiming();
        parts->storage.LoadData();
        benchmark::DoNotOptimize(parts->forms.sv().Current->text().size());
        state.PauseTiming();
        parts.reset();
        state.ResumeTiming();
    }
}

void BM_SaveData_Fake(benchmark::State& state) {
    fake::FakePlatform p;
    saveFilled(state, p, "C:\\WINDOWS\\");
}

void BM_LoadData_Fake(benchmark::State& state) {
    fake::FakePlatform p;
    loadFilled(state, p, "C:\\WINDOWS\\");
}

void BM_SaveData_Posix(benchmark::State& state) {
    PosixPorts p;
    saveFilled(state, p, p.dir + "/");
}

void BM_LoadData_Posix(benchmark::State& state) {
    PosixPorts p;
    loadFilled(state, p, p.dir + "/");
}

BENCHMARK(BM_SaveData_Fake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadData_Fake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveData_Posix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadData_Posix)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace snipvault

BENCHMARK_MAIN();
