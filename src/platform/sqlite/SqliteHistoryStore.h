#pragma once

#include "platform/HistoryStore.h"

#include <string>

struct sqlite3;

namespace snipvault::sqlite {

// The history in an SQLite file. Texts are kept exactly, as UTF-16LE; each change is one
// transaction with the rollback journal and full synchronous writes, so a crash or a kill loses
// at most the change being written. A file SQLite cannot read as a database is renamed to
// history-damaged-N.sqlite3 beside it and a new one started.
class SqliteHistoryStore : public HistoryStore {
  public:
    // path: the file (UTF-8); its folder is created when missing, by open() only.
    explicit SqliteHistoryStore(std::string path);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    [[nodiscard]] Opened open() override;
    std::string setAsideAs() const override { return m_setAside; }
    std::string path() const override { return m_path; }
    std::vector<KeptText> load() override;
    [[nodiscard]] bool put(const KeptText& text,
                           const std::vector<std::u16string>& dropped) override;
    [[nodiscard]] bool remove(const std::vector<std::u16string>& texts) override;
    [[nodiscard]] bool clear() override;
    void close() override;
    [[nodiscard]] bool deleteFile() override;

  private:
    enum class Tried { Ok, Damaged, Unwritable };
    Tried tryOpen();
    bool setAside();
    bool exec(const char* sql);
    bool removeOne(const std::u16string& text);
    // Runs change inside one transaction; false (and nothing written) when any step failed.
    template <typename Change> bool transaction(Change change);

    std::string m_path;
    std::string m_setAside;
    sqlite3* m_db = nullptr;
};

} // namespace snipvault::sqlite
