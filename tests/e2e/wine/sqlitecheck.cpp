// Runs the SQLite built into the Windows program over the real file system under Wine: prints
// one "ok"/"fail" line per case and exits non-zero when any case failed.
//   sqlitecheck [PATH]
// With PATH, also leaves there a database of the texts below for the Linux side to read.
#include <sqlite3.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const std::string& name) {
    std::printf("%s %s\n", ok ? "ok" : "fail", name.c_str());
    if (!ok) ++failures;
}

std::wstring widen(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// Greek, CJK, an emoji outside the BMP with a line break, and ASCII.
const std::vector<std::string> kTexts = {
    "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 "
    "\xce\xba\xcf\x8c\xcf\x83\xce\xbc\xce\xb5", // Καλημέρα κόσμε
    "\xe6\x9d\xb1\xe4\xba\xac \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86\xe3\x82\xad"
    "\xe3\x82\xb9\xe3\x83\x88",                      // 東京 日本語テキスト
    "party \xf0\x9f\x8e\x89 tonight\r\nsecond line", // party 🎉 tonight
    "plain ascii",
};

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(handle);
            handle = nullptr;
        }
    }
    ~Db() { sqlite3_close(handle); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool exec(const char* sql) {
        return handle && sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    bool insert(const char* table, const std::string& text) {
        sqlite3_stmt* st = nullptr;
        std::string sql = std::string("INSERT INTO ") + table + "(text) VALUES(?1)";
        if (!handle || sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text(st, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        bool ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        return ok;
    }
    // The first column of every row, as the bytes stored.
    std::vector<std::string> column(const std::string& sql, const std::string& arg = {}) {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        if (!handle || sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return {"<" + std::string(handle ? sqlite3_errmsg(handle) : "not open") + ">"};
        if (!arg.empty())
            sqlite3_bind_text(st, 1, arg.data(), static_cast<int>(arg.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            rows.emplace_back(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
        return rows;
    }
};

std::vector<std::wstring> filesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// One text a transaction, as the history writes them, and one transaction rolled back.
bool writeTexts(const std::string& path, const char* journal) {
    Db db(path);
    bool ok = db.exec((std::string("PRAGMA journal_mode=") + journal).c_str()) &&
              db.exec("PRAGMA synchronous=FULL") &&
              db.exec("CREATE TABLE texts(id INTEGER PRIMARY KEY, text TEXT NOT NULL)");
    for (const auto& text : kTexts)
        ok = ok && db.exec("BEGIN IMMEDIATE") && db.insert("texts", text) && db.exec("COMMIT");
    return ok && db.exec("BEGIN IMMEDIATE") && db.insert("texts", "rolled back") &&
           db.exec("ROLLBACK");
}

// In a folder whose name is outside every code page, in both journal modes the history may use:
// the texts read back byte for byte after the file is opened again, and closing leaves only the
// database behind (no journal, WAL or shared-memory file).
void textsSurviveAReopen(const std::wstring& base) {
    struct Case {
        const char* name;
        const char* journal;
    };
    const Case cases[] = {{"rollback journal", "DELETE"}, {"WAL", "WAL"}};
    for (const auto& c : cases) {
        const std::wstring folder = base +
                                    L"\\\u0399\u03c3\u03c4\u03bf\u03c1\u03b9\u03ba\u03cc "
                                    L"\u5c65\u6b74 " +
                                    widen(c.journal);
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::string path = narrow(folder) + "\\history.sqlite3";
        const std::string label = std::string(c.name) + ": ";

        check(writeTexts(path, c.journal), label + "texts are written one a transaction");
        const auto left = filesIn(folder);
        check(left.size() == 1 && left[0] == L"history.sqlite3",
              label + "closing leaves only the database in the folder");

        Db db(path, SQLITE_OPEN_READWRITE);
        check(db.column("SELECT text FROM texts ORDER BY id") == kTexts,
              label + "Greek, CJK and emoji read back exactly after a reopen, the rolled back "
                      "text not there");
        check(db.column("PRAGMA integrity_check") == std::vector<std::string>{"ok"},
              label + "the database passes its integrity check");
        db.exec("PRAGMA journal_mode=DELETE");
        sqlite3_close(db.handle);
        db.handle = nullptr;
        DeleteFileW((folder + L"\\history.sqlite3").c_str());
        check(RemoveDirectoryW(folder.c_str()) != 0, label + "the folder can be removed after");
    }
}

// The full-text search: case folded in every script the tokenizer knows, CJK as substrings with
// the trigram tokenizer.
void fullTextSearch(const std::wstring& base) {
    const std::string path = narrow(base) + "\\search.sqlite3";
    {
        Db db(path);
        bool ok = db.exec("CREATE VIRTUAL TABLE words USING fts5(text)") &&
                  db.exec("CREATE VIRTUAL TABLE grams USING fts5(text, tokenize='trigram')");
        for (const auto& text : kTexts)
            ok = ok && db.insert("words", text) && db.insert("grams", text);
        check(ok, "FTS5 tables are made and filled");
    }
    struct Case {
        const char* name;
        const char* table;
        std::string query;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a Greek word matches whatever its case",
         "words",
         "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1",
         {kTexts[0]}},
        {"a CJK word between spaces matches", "words", "\xe6\x9d\xb1\xe4\xba\xac", {kTexts[1]}},
        {"every word must occur", "words", "party second", {kTexts[2]}},
        {"a word that occurs in no text matches nothing", "words", "tomorrow", {}},
        {"a CJK substring matches by trigrams",
         "grams",
         "\"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\"",
         {kTexts[1]}},
        {"an ASCII substring matches by trigrams whatever its case",
         "grams",
         "\"ASCI\"",
         {kTexts[3]}},
    };
    Db db(path, SQLITE_OPEN_READONLY);
    for (const auto& c : cases)
        check(db.column(std::string("SELECT text FROM ") + c.table + " WHERE " + c.table +
                            " MATCH ?1 ORDER BY rowid",
                        c.query) == c.rows,
              std::string("FTS5: ") + c.name);
    // A misquoted text must fail, not be read as a text.
    check(db.column("SELECT \"no such column\"").front().front() == '<',
          "a word in double quotes is a name, never silently a text");
    sqlite3_close(db.handle);
    db.handle = nullptr;
    DeleteFileW((base + L"\\search.sqlite3").c_str());
}

// The database the Linux side reads: the same file format on both systems.
void leaveForLinux(const std::string& path) {
    DeleteFileW(widen(path).c_str());
    check(writeTexts(path, "WAL"), "a database is left for the Linux side to read");
    Db db(path);
    bool ok = db.exec("CREATE VIRTUAL TABLE search USING fts5(text)");
    for (const auto& text : kTexts)
        ok = ok && db.insert("search", text);
    check(ok, "its search table is filled");
}

} // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);

    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring base =
        std::wstring(temp) + L"svlt-sqlite-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(base.c_str(), nullptr);

    textsSurviveAReopen(base);
    fullTextSearch(base);
    if (argc > 1) leaveForLinux(narrow(argv[1]));
    check(RemoveDirectoryW(base.c_str()) != 0, "no file is left in the temporary folder");

    LocalFree(argv);
    return failures ? 1 : 0;
}
