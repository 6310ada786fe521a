#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pf {

/// The preferences store on disk: one SQLite file in WAL mode with synchronous=NORMAL. Every
/// write is its own committed transaction (or part of one batch), so a crash never loses or
/// half-writes a value. The write-ahead log is folded back into the file by `Maintain()` (scene
/// changes), on close, and whenever it reaches about 4 MB, so it never grows without bound.
class SqlitePrefs final : public PrefsBackend {
public:
    /// Why `Open` gave nothing.
    enum class OpenError {
        None,
        /// The file exists but is not our store (garbage, truncated, another schema). It may be
        /// moved aside and replaced.
        NotAStore,
        /// The file could not be opened or used at all (permissions, locked, a directory). It must
        /// be left alone.
        Unavailable,
    };

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    /// Opens (or creates) the store at `path`. On failure returns nullptr and fills `error` and
    /// `reason` (a short text for the log). Does not move anything aside; see `OpenPrefsFile`.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& path, OpenError* error = nullptr,
                                             std::string* reason = nullptr);

    std::optional<PrefValue> Get(std::string_view key) override;
    void Set(std::string_view key, const PrefValue& value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;
    /// Checkpoints the write-ahead log into the main file (10-15 ms); call at scene changes only.
    void Maintain() override;
    void BeginBatch() override;
    void CommitBatch() override;

    const std::filesystem::path& path() const { return _path; }

private:
    SqlitePrefs(sqlite3* db, std::filesystem::path path);
    bool Prepare();
    void Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
    void Committed();

    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::filesystem::path _path;
    bool _inBatch = false;
    // Only a store that passed its checks is checkpointed on close; a rejected file stays as it was.
    bool _opened = false;
};

/// Where the game keeps its progress: `$XDG_DATA_HOME/zorvex/prefs.sqlite`, falling back to
/// `~/.local/share/zorvex/prefs.sqlite` when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path DefaultPrefsPath();

/// Opens the store at `path` (the default one or the `--prefs PATH` file), creating its folder.
/// A file that is not a valid store (garbage, another program's database, a failed integrity
/// check) is renamed aside, its bytes untouched, as `<file>.corrupt-<YYYYMMDD-HHMMSS>` (never
/// deleted), logged, and a fresh store is created in its place. When no file can be used at all
/// the game still runs on an in-memory store, and the log says progress will not be kept.
std::unique_ptr<PrefsBackend> OpenPrefsFile(const std::filesystem::path& path);

} // namespace pf
