#pragma once

#include "platform/HistoryStore.h"

#include <string>
#include <vector>

namespace snipvault::fake {

// The history's file, in memory. `opens` is what open() answers; `failWrites` makes every write
// fail from then on, writing nothing.
class FakeHistoryStore : public HistoryStore {
  public:
    Opened open() override;
    std::string setAsideAs() const override { return opens == Opened::SetAside ? damagedAs : ""; }
    std::string path() const override { return "history.sqlite3"; }
    std::vector<KeptText> load() override;
    bool put(const KeptText& text, const std::vector<std::u16string>& dropped) override;
    bool remove(const std::vector<std::u16string>& texts) override;
    bool clear() override;
    void close() override { isOpen = false; }
    bool deleteFile() override;

    Opened opens = Opened::Ready;
    std::string damagedAs = "history-damaged-1.sqlite3";
    bool failWrites = false;
    bool isOpen = false;
    bool exists = false;
    std::vector<KeptText> kept; // newest first

  private:
    bool writable() const { return isOpen && !failWrites; }
};

} // namespace snipvault::fake
