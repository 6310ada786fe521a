#include "platform/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/app/MainLoop.h"
#include "platform/core/Log.h"

namespace pf {

namespace {

// Marks the file as ours so a foreign SQLite database is not mistaken for a store.
constexpr int kApplicationId = 0x5A525658; // "ZRVX"
constexpr int kValueInt = 0, kValueFloat = 1, kValueText = 2;

bool Exec(sqlite3* db, const char* sql, std::string* reason) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (reason) *reason = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

int QueryInt(sqlite3* db, const char* sql, int* rcOut) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int value = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int(stmt, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    *rcOut = rc;
    return value;
}

#ifdef __EMSCRIPTEN__
// The browser's files are in-memory copies of what IndexedDB keeps, each tab with its own: there is
// nothing to share, and a write-ahead log restored beside its database came back without the
// frames of the last visit. A rollback journal leaves every commit in the database file itself,
// which is what the copy to IndexedDB then takes.
constexpr const char* kJournalMode = "PRAGMA journal_mode=TRUNCATE";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
#endif

bool IsCorruption(int rc) { return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT; }

} // namespace

SqlitePrefs::SqlitePrefs(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    if (db_) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close(db_);
    }
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& path, OpenError* error,
                                               std::string* reason) {
    auto fail = [&](OpenError e, std::string why) -> std::unique_ptr<SqlitePrefs> {
        if (error) *error = e;
        if (reason) *reason = std::move(why);
        return nullptr;
    };
    if (error) *error = OpenError::None;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail(OpenError::Unavailable, "it is a directory");

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return fail(IsCorruption(rc) ? OpenError::NotAStore : OpenError::Unavailable, why);
    }
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(db, path));
    sqlite3_busy_timeout(db, 200);

    // The first read of the header tells a garbage file from a database.
    int tables = QueryInt(db, "SELECT count(*) FROM sqlite_master", &rc);
    if (rc != SQLITE_OK) {
        std::string why = sqlite3_errmsg(db);
        return fail(IsCorruption(rc) ? OpenError::NotAStore : OpenError::Unavailable, why);
    }
    int appId = QueryInt(db, "PRAGMA application_id", &rc);
    if (tables > 0 && appId != kApplicationId)
        return fail(OpenError::NotAStore, "it is a database of another program");
    if (appId == kApplicationId) {
        int ok = QueryInt(db, "PRAGMA quick_check", &rc);
        (void)ok;
        if (rc != SQLITE_OK) return fail(OpenError::NotAStore, sqlite3_errmsg(db));
    }

    std::string why;
    if (!Exec(db, kJournalMode, &why) || !Exec(db, "PRAGMA synchronous=NORMAL", &why) ||
        !Exec(db, "PRAGMA wal_autocheckpoint=0", &why))
        return fail(OpenError::Unavailable, why);
    if (tables == 0) {
        std::string create = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                             ";CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                             "value) WITHOUT ROWID";
        if (!Exec(db, create.c_str(), &why)) return fail(OpenError::Unavailable, why);
    }
    if (!store->Prepare()) return fail(OpenError::NotAStore, sqlite3_errmsg(db));
    return store;
}

bool SqlitePrefs::Prepare() {
    return sqlite3_prepare_v2(db_, "SELECT type, value FROM prefs WHERE key=?1", -1, &get_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &set_,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?1", -1, &delete_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &deleteAll_, nullptr) == SQLITE_OK;
}

std::optional<PrefValue> SqlitePrefs::Get(std::string_view key) {
    sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    std::optional<PrefValue> out;
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_int(get_, 0)) {
        case kValueInt: out = PrefValue(int32_t(sqlite3_column_int(get_, 1))); break;
        case kValueFloat: out = PrefValue(float(sqlite3_column_double(get_, 1))); break;
        case kValueText: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
            out = PrefValue(std::string(text ? text : "", size_t(sqlite3_column_bytes(get_, 1))));
            break;
        }
        default: break;
        }
    } else if (rc != SQLITE_DONE) {
        Log::Error("Prefs", "Reading " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return out;
}

void SqlitePrefs::Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    if (sqlite3_step(stmt) != SQLITE_DONE)
        Log::Error("Prefs", std::string(what) + " " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
    else if (sqlite3_get_autocommit(db_))
        StoreCommitted(); // committed: where storage is a copy (the browser's), it is copied now
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void SqlitePrefs::Set(std::string_view key, const PrefValue& value) {
    sqlite3_bind_text(set_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(set_, 2, kValueInt);
        sqlite3_bind_int(set_, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(set_, 2, kValueFloat);
        sqlite3_bind_double(set_, 3, double(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(set_, 2, kValueText);
        sqlite3_bind_text(set_, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    Run(set_, "Writing", key);
}

void SqlitePrefs::Delete(std::string_view key) {
    sqlite3_bind_text(delete_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    Run(delete_, "Deleting", key);
}

void SqlitePrefs::DeleteAll() { Run(deleteAll_, "Deleting", "every key"); }

void SqlitePrefs::Maintain() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

std::filesystem::path DefaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / "zorvex" / "prefs.sqlite";
}

namespace {

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the damaged file (and its write-ahead log) aside under a name nothing else uses.
bool MoveAside(const std::filesystem::path& path, std::filesystem::path* movedTo) {
    std::error_code ec;
    std::filesystem::path target = path.string() + ".corrupt-" + Timestamp();
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = path.string() + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) return false;
    for (const char* side : {"-wal", "-shm"}) {
        std::filesystem::path p = path.string() + side;
        if (std::filesystem::exists(p, ec)) std::filesystem::rename(p, target.string() + side, ec);
    }
    *movedTo = target;
    return true;
}

} // namespace

std::unique_ptr<PrefsBackend> OpenPrefsFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    SqlitePrefs::OpenError error;
    std::string reason;
    if (auto store = SqlitePrefs::Open(path, &error, &reason)) return store;

    if (error == SqlitePrefs::OpenError::NotAStore) {
        std::filesystem::path moved;
        if (MoveAside(path, &moved)) {
            Log::Warn("Prefs", "The progress file " + path.string() + " is not a valid store (" + reason +
                                   "); it was kept as " + moved.string() + " and a fresh store was started");
            if (auto store = SqlitePrefs::Open(path, &error, &reason)) return store;
        } else {
            reason += "; it could not be moved aside";
        }
    }
    Log::Error("Prefs", "Cannot use the progress file " + path.string() + " (" + reason +
                            "); this session's progress will not be kept");
    return std::make_unique<MemoryPrefs>();
}

} // namespace pf
