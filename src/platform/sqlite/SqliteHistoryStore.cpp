#include "platform/sqlite/SqliteHistoryStore.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace snipvault::sqlite {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS texts(id INTEGER PRIMARY KEY, hash INTEGER NOT NULL,"
    " time INTEGER NOT NULL, text BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS texts_hash ON texts(hash);";

// Paths are UTF-8 on both systems.
fs::path fsPath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

// The text as the file keeps it: UTF-16LE, on every system.
std::string bytesOf(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::u16string textOf(const void* blob, int size) {
    const auto* b = static_cast<const unsigned char*>(blob);
    std::u16string text;
    text.reserve(static_cast<std::size_t>(size) / 2);
    for (int i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    return text;
}

// FNV-1a, so a repeat is found by an index of numbers rather than of whole texts.
sqlite3_int64 hashOf(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return static_cast<sqlite3_int64>(h);
}

bool damaging(int code) {
    code &= 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        m_code = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_code == SQLITE_OK; }
    void bind(int i, sqlite3_int64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bind(int i, const std::string& blob) {
        sqlite3_bind_blob(m_stmt, i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or the error.
    int step() { return sqlite3_step(m_stmt); }
    bool run() {
        const int code = step();
        sqlite3_reset(m_stmt);
        return code == SQLITE_DONE || code == SQLITE_ROW;
    }
    sqlite3_stmt* get() { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_code = SQLITE_ERROR;
};

// Creates the file, if missing, so that only the user may read it, before SQLite opens it; its
// journal takes the file's mode. False when it cannot be had.
bool prepareFile(const std::string& path) {
    std::error_code error;
    fs::create_directories(fsPath(path).parent_path(), error);
#ifdef _WIN32
    return true; // SQLite creates it, in the user's own local application data
#else
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool own = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return own;
#endif
}

} // namespace

SqliteHistoryStore::SqliteHistoryStore(std::string path) : m_path(std::move(path)) {}

SqliteHistoryStore::~SqliteHistoryStore() {
    close();
}

HistoryStore::Opened SqliteHistoryStore::open() {
    close();
    m_setAside.clear();
    const Tried tried = tryOpen();
    if (tried == Tried::Ok) return Opened::Ready;
    if (tried == Tried::Unwritable || !setAside()) return Opened::Unwritable;
    return tryOpen() == Tried::Ok ? Opened::SetAside : Opened::Unwritable;
}

SqliteHistoryStore::Tried SqliteHistoryStore::tryOpen() {
    if (!prepareFile(m_path)) return Tried::Unwritable;
    if (sqlite3_open_v2(m_path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK ||
        sqlite3_db_readonly(m_db, "main") != 0) {
        close();
        return Tried::Unwritable;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);
    auto failed = [this] {
        const int code = sqlite3_errcode(m_db);
        close();
        return damaging(code) ? Tried::Damaged : Tried::Unwritable;
    };
    // The journal and every write reach the disk before a commit returns.
    if (!exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;")) return failed();
    {
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.ok()) return failed();
        const int code = check.step();
        if (code != SQLITE_ROW) return failed();
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!answer || std::strcmp(answer, "ok") != 0) {
            close();
            return Tried::Damaged;
        }
    }
    // Written on every open, so a folder that takes no journal is found now, not at the first
    // text.
    if (!transaction([this] { return exec(kSchema) && exec("PRAGMA user_version=1"); }))
        return failed();
    {
        Statement shape(m_db, "SELECT id, hash, time, text FROM texts LIMIT 0");
        if (!shape.ok()) {
            close();
            return Tried::Damaged;
        }
    }
    return Tried::Ok;
}

// The damaged file (and a journal of it) under the first free history-damaged-N name.
bool SqliteHistoryStore::setAside() {
    const fs::path file = fsPath(m_path);
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        fs::path to = file.parent_path() /
                      fsPath("history-damaged-" + std::to_string(n) + utf8Of(file.extension()));
        if (fs::exists(to, error) || error) continue;
        fs::rename(file, to, error);
        if (error) return false;
        fs::path journal = file;
        journal += "-journal";
        fs::path journalTo = to;
        journalTo += "-journal";
        if (fs::exists(journal, error)) fs::rename(journal, journalTo, error);
        m_setAside = utf8Of(to);
        return true;
    }
    return false;
}

std::vector<KeptText> SqliteHistoryStore::load() {
    std::vector<KeptText> kept;
    if (!m_db) return kept;
    Statement select(m_db, "SELECT text, time FROM texts ORDER BY id DESC");
    if (!select.ok()) return kept;
    while (select.step() == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        kept.push_back({textOf(sqlite3_column_blob(row, 0), sqlite3_column_bytes(row, 0)),
                        sqlite3_column_int64(row, 1)});
    }
    return kept;
}

bool SqliteHistoryStore::put(const KeptText& text, const std::vector<std::u16string>& dropped) {
    return transaction([&] {
        if (!removeOne(text.text)) return false;
        Statement insert(m_db, "INSERT INTO texts(hash, time, text) VALUES(?1, ?2, ?3)");
        const std::string bytes = bytesOf(text.text);
        insert.bind(1, hashOf(bytes));
        insert.bind(2, text.time);
        insert.bind(3, bytes);
        if (!insert.ok() || !insert.run()) return false;
        for (const std::u16string& old : dropped)
            if (!removeOne(old)) return false;
        return true;
    });
}

bool SqliteHistoryStore::remove(const std::vector<std::u16string>& texts) {
    return transaction([&] {
        for (const std::u16string& text : texts)
            if (!removeOne(text)) return false;
        return true;
    });
}

bool SqliteHistoryStore::clear() {
    return transaction([this] { return exec("DELETE FROM texts"); });
}

bool SqliteHistoryStore::removeOne(const std::u16string& text) {
    Statement del(m_db, "DELETE FROM texts WHERE hash = ?1 AND text = ?2");
    const std::string bytes = bytesOf(text);
    del.bind(1, hashOf(bytes));
    del.bind(2, bytes);
    return del.ok() && del.run();
}

template <typename Change> bool SqliteHistoryStore::transaction(Change change) {
    if (!m_db || !exec("BEGIN IMMEDIATE")) return false;
    if (change() && exec("COMMIT")) return true;
    exec("ROLLBACK");
    return false;
}

bool SqliteHistoryStore::exec(const char* sql) {
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteHistoryStore::close() {
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqliteHistoryStore::deleteFile() {
    close();
    std::error_code error;
    const fs::path file = fsPath(m_path);
    fs::path journal = file;
    journal += "-journal";
    fs::remove(journal, error);
    fs::remove(file, error);
    return !fs::exists(file, error) && !error;
}

} // namespace snipvault::sqlite
