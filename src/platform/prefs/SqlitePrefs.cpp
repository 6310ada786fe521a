#include "platform/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/app/MainLoop.h"
#include "platform/core/Log.h"

namespace pf {

namespace {

// Marks the file as ours so a foreign SQLite database is not mistaken for a store.
constexpr int kApplicationId = 0x5A525658; // "ZRVX"
// Written to the type column, so changing a number changes the meaning of existing rows.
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

// The first column of the first row as text (SQLite's checks answer "ok" or a list of faults).
std::string QueryText(sqlite3* db, const char* sql, int* rcOut) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string value;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) value = t;
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    *rcOut = rc;
    return value;
}

bool HasSchema(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool ok =
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs LIMIT 0", -1, &stmt, nullptr) == SQLITE_OK;
    sqlite3_finalize(stmt);
    return ok;
}

bool IsCorruption(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

// A whole number the store holds beyond 32 bits (written by hand or by another program) reads as
// the nearest value a 32-bit key can hold, never as its wrapped low bits.
int32_t ClampToInt32(std::string_view key, sqlite3_int64 v) {
    constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min(),
                            hi = std::numeric_limits<int32_t>::max();
    if (v >= lo && v <= hi) return int32_t(v);
    int32_t clamped = int32_t(v < lo ? lo : hi);
    Log::Error("Prefs", std::string(key) + " holds " + std::to_string(v) +
                            ", beyond a 32-bit number; it reads as " + std::to_string(clamped));
    return clamped;
}

} // namespace

SqlitePrefs::SqlitePrefs(sqlite3* db, std::filesystem::path path) : _db(db), _path(std::move(path)) {}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_finalize(_get);
    sqlite3_finalize(_set);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_deleteAll);
    if (_db) {
        if (_opened) sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close(_db);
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

    // Nothing below may change the file until it has passed every check: a file that fails is kept
    // aside as it was on disk, so closing must not fold a write-ahead log into it either.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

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
        std::string verdict = QueryText(db, "PRAGMA quick_check", &rc);
        if (rc != SQLITE_OK)
            return fail(IsCorruption(rc) ? OpenError::NotAStore : OpenError::Unavailable, sqlite3_errmsg(db));
        if (verdict != "ok") return fail(OpenError::NotAStore, "its integrity check failed: " + verdict);
        if (!HasSchema(db)) return fail(OpenError::NotAStore, "it has no preferences table");
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // The log is folded back into the file once it holds about 1000 pages (4 MB), and cut back to
    // that size, so it stays bounded however many writes a session makes. Every commit is still on
    // disk when the write returns; a checkpoint only moves committed pages.
    std::string why;
    if (!Exec(db, kJournalMode, &why) || !Exec(db, "PRAGMA synchronous=NORMAL", &why) ||
        !Exec(db, "PRAGMA wal_autocheckpoint=1000", &why) ||
        !Exec(db, "PRAGMA journal_size_limit=4194304", &why))
        return fail(OpenError::Unavailable, why);
    if (tables == 0) {
        std::string create = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                             ";CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                             "value) WITHOUT ROWID";
        if (!Exec(db, create.c_str(), &why)) return fail(OpenError::Unavailable, why);
    }
    if (!store->Prepare()) return fail(OpenError::NotAStore, sqlite3_errmsg(db));
    store->_opened = true;
    return store;
}

bool SqlitePrefs::Prepare() {
    return sqlite3_prepare_v2(_db, "SELECT type, value FROM prefs WHERE key=?1", -1, &_get, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                              &_set, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key=?1", -1, &_delete, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM prefs", -1, &_deleteAll, nullptr) == SQLITE_OK;
}

std::optional<PrefValue> SqlitePrefs::Get(std::string_view key) {
    sqlite3_bind_text(_get, 1, key.data(), int(key.size()), SQLITE_STATIC);
    std::optional<PrefValue> out;
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        const int stored = sqlite3_column_type(_get, 1);
        switch (sqlite3_column_int(_get, 0)) {
        case kValueInt:
            if (stored != SQLITE_INTEGER) {
                Log::Error("Prefs", std::string(key) +
                                        " should hold a whole number but holds something else; it reads "
                                        "as absent");
                break;
            }
            out = PrefValue(ClampToInt32(key, sqlite3_column_int64(_get, 1)));
            break;
        case kValueFloat: {
            double d = sqlite3_column_double(_get, 1);
            if ((stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) || !std::isfinite(d) ||
                std::fabs(d) > double(std::numeric_limits<float>::max())) {
                Log::Error("Prefs",
                           std::string(key) + " does not hold a finite 32-bit number; it reads as absent");
                break;
            }
            out = PrefValue(float(d));
            break;
        }
        case kValueText: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 1));
            out = PrefValue(std::string(text ? text : "", size_t(sqlite3_column_bytes(_get, 1))));
            break;
        }
        default:
            break;
        }
    } else if (rc != SQLITE_DONE) {
        Log::Error("Prefs", "Reading " + std::string(key) + " failed: " + sqlite3_errmsg(_db));
    }
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return out;
}

void SqlitePrefs::Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done)
        Log::Error("Prefs", std::string(what) + " " + std::string(key) + " failed: " + sqlite3_errmsg(_db));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (done && !_inBatch) Committed();
}

void SqlitePrefs::BeginBatch() {
    std::string why;
    _inBatch = Exec(_db, "BEGIN IMMEDIATE", &why);
    if (!_inBatch)
        Log::Error("Prefs", "Starting a batch of writes failed (" + why + "); each is written alone");
}

void SqlitePrefs::CommitBatch() {
    if (!_inBatch) return;
    _inBatch = false;
    std::string why;
    if (Exec(_db, "COMMIT", &why)) {
        Committed();
        return;
    }
    Log::Error("Prefs", "Committing a batch of writes failed (" + why + "); none of them was kept");
    Exec(_db, "ROLLBACK", nullptr);
}

// Every write that reaches the disk passes here once, alone or as a batch.
void SqlitePrefs::Committed() {
    StoreCommitted(); // where storage is a copy (the browser's), it is copied now
}

void SqlitePrefs::Set(std::string_view key, const PrefValue& value) {
    sqlite3_bind_text(_set, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(_set, 2, kValueInt);
        sqlite3_bind_int(_set, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(_set, 2, kValueFloat);
        sqlite3_bind_double(_set, 3, double(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(_set, 2, kValueText);
        sqlite3_bind_text(_set, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    Run(_set, "Writing", key);
}

void SqlitePrefs::Delete(std::string_view key) {
    sqlite3_bind_text(_delete, 1, key.data(), int(key.size()), SQLITE_STATIC);
    Run(_delete, "Deleting", key);
}

void SqlitePrefs::DeleteAll() {
    Run(_deleteAll, "Deleting", "every key");
}

void SqlitePrefs::Maintain() {
    sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::filesystem::path DefaultPrefsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // An empty or relative XDG_DATA_HOME is passed over. With HOME=/home/u the base is then
    // /home/u/.local/share; without HOME it starts at the working directory.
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
    // The stamp has one-second resolution and a POSIX rename replaces an existing target, so names
    // are tried until one is free.
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = path.string() + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) return false;
    // SQLite pairs these with the database by name. Left behind, an old log would sit beside the
    // fresh store, and the kept file would lack changes held only there.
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
    // The result is not checked here; if the directory is missing, the open below fails and gives
    // the reason.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    SqlitePrefs::OpenError error;
    std::string reason;
    if (auto store = SqlitePrefs::Open(path, &error, &reason)) return store;

    // An Unavailable file stays in place, as one that is locked or unreadable may hold good data.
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
    // Callers get a working backend even now, but its contents end with the process.
    return std::make_unique<MemoryPrefs>();
}

} // namespace pf
