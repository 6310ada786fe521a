/*
 * Checks that preferences kept in an SQLite file survive reopening, damage, odd values and sudden
 * death of the process. Each case works in its own temporary directory and installs a file-backed
 * store as the global backend. Swapping in a memory backend closes that file, and this has to
 * happen before the file is inspected, altered or opened again. The last case needs no store and
 * checks how the default path follows the environment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"

using namespace pf;
namespace fs = std::filesystem;

namespace {

class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs side by side from sharing a directory.
        dir = fs::temp_directory_path() / ("zorvex-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended early may have left under the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.sqlite";
    }
    void TearDown() override {
        // The backend is swapped before the directory goes, so the store is closed while its files
        // still exist.
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());
        fs::remove_all(dir);
    }
    // Returns bare file names, so a caller must join them with the directory again before opening
    // one.
    std::vector<fs::path> Siblings() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename());
        return out;
    }
    fs::path dir, file;
};

TEST_F(SqlitePrefsTest, ValuesOfEveryTypeSurviveReopening) {
    {
        Prefs::SetBackend(OpenPrefsFile(file));
        Prefs::SetInt("Currency", -200);
        Prefs::SetFloat("MusicVolume", 0.35f);
        Prefs::SetString("XOptionsLanguage", "Română ș ț 中文 한국어");
        Prefs::SetInt("Gone", 1);
        Prefs::DeleteKey("Gone");
        Prefs::SetBackend(std::make_unique<MemoryPrefs>()); // closes the file, as quitting does
    }
    Prefs::SetBackend(OpenPrefsFile(file));
    EXPECT_EQ(Prefs::GetInt("Currency"), -200);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 1.0f), 0.35f);
    EXPECT_EQ(Prefs::GetString("XOptionsLanguage"), "Română ș ț 中文 한국어");
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    // A key read as another type behaves as absent for that type.
    EXPECT_EQ(Prefs::GetInt("XOptionsLanguage", 7), 7);
    // The value exists as an integer, yet asking for a float gives the caller's default; no
    // conversion takes place.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Currency", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("Currency", "none"), "none");
}

TEST_F(SqlitePrefsTest, AFileThatIsNotAStoreIsKeptAsideAndReplaced) {
    // The empty string stands for the second case: instead of text, the branch below builds a real
    // database with an unrelated table.
    for (std::string content :
         {std::string("this is not a database at all, just some text"), std::string()}) {
        SCOPED_TRACE(content.empty() ? "foreign database" : "garbage");
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!content.empty()) {
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement, before its size is taken.
            std::ofstream(file) << content << std::string(5000, 'x');
        } else {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE other(x); INSERT INTO other VALUES(42)", nullptr, nullptr,
                         nullptr);
            sqlite3_close(db);
        }
        auto before = fs::file_size(file);
        // Must exist before the store is opened, since the message is logged during the open.
        LogCapture capture;
        Prefs::SetBackend(OpenPrefsFile(file));
        EXPECT_TRUE(capture.Contains("is not a valid store"));
        Prefs::SetInt("Currency", 5);
        EXPECT_EQ(Prefs::GetInt("Currency"), 5);
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());

        fs::path aside;
        for (auto& name : Siblings())
            if (name.string().rfind("prefs.sqlite.corrupt-", 0) == 0 && name.extension() != ".sqlite-wal")
                aside = dir / name;
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(fs::file_size(aside), before); // kept whole, never truncated
        // Opened a second time to show that the replacement really went to disk and is now
        // accepted as valid.
        Prefs::SetBackend(OpenPrefsFile(file));
        EXPECT_EQ(Prefs::GetInt("Currency"), 5);
    }
}

TEST_F(SqlitePrefsTest, AnUnusablePlaceFallsBackToMemoryWithoutTouchingIt) {
    // Makes opening the file impossible. Preferences must still work for the session, and the
    // directory must still be there afterwards.
    fs::create_directories(file); // a directory where the file should be
    LogCapture capture;
    Prefs::SetBackend(OpenPrefsFile(file));
    EXPECT_TRUE(capture.Contains("will not be kept"));
    Prefs::SetInt("Currency", 3);
    EXPECT_EQ(Prefs::GetInt("Currency"), 3);
    EXPECT_TRUE(fs::is_directory(file));
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes the file behind the store's back, so the store should be closed first. It returns void
// because ASSERT_EQ needs that; a failed assert leaves only this helper, not the calling test.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and released by the caller; freeing a null one does
    // nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Finds the main file set aside and skips its -wal and -shm companions. An empty path means
// nothing was set aside.
fs::path KeptAside(const fs::path& dir) {
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            return e.path();
    }
    return {};
}

// A store that SQLite can open but whose pages or schema are damaged is not written into: the
// file is kept aside exactly as it was on disk and the game goes on with a fresh store.
TEST_F(SqlitePrefsTest, ADamagedStoreIsKeptAsideByteForByte) {
    struct Case {
        const char* name;
        const char* logged;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(const fs::path&);
    };
    const Case cases[] = {
        {"a damaged page", "integrity check failed",
         [](const fs::path& f) {
             // Page 3 lies inside the table of 400 keys; its cell pointers become nonsense.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Page 3 starts at 2 * 4096 = 8192, and 8 more bytes skip the header of a leaf page.
             // The 64 bytes then overwrite 32 two-byte cell pointers. Opening for both reading and
             // writing keeps the rest of the file, where writing alone would truncate it.
             io.seekp(2 * 4096 + 8);
             std::string junk(64, '\x7f');
             io.write(junk.data(), std::streamsize(junk.size()));
         }},
        {"no preferences table", "no preferences table",
         [](const fs::path& f) { RawExec(f, "DROP TABLE prefs; CREATE TABLE other(x)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Prefs::SetBackend(OpenPrefsFile(file));
        // Enough rows to spread the table over several pages, so the damage falls on real data.
        for (int i = 0; i < 400; ++i)
            Prefs::SetInt("key" + std::to_string(i), i);
        // Closed before the damage is done, so no open connection holds pages or locks on the
        // file.
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());
        c.damage(file);
        // Taken after the damage and before the reopening, so it is the exact state that must be
        // preserved.
        const std::string original = Bytes(file);

        LogCapture capture;
        Prefs::SetBackend(OpenPrefsFile(file));
        EXPECT_TRUE(capture.Contains("is not a valid store")) << "a damaged store must not be used silently";
        EXPECT_TRUE(capture.Contains(c.logged));
        EXPECT_FALSE(Prefs::HasKey("key7")) << "the game runs on a fresh store";
        Prefs::SetInt("Currency", 9);
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());
        fs::path aside = KeptAside(dir);
        ASSERT_FALSE(aside.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files.
        EXPECT_TRUE(Bytes(aside) == original) << "the copy kept aside must be the bytes that were on disk";
    }
}

// Values written by hand or by another program that a 32-bit key cannot hold are read safely,
// each with a log line that names the key.
TEST_F(SqlitePrefsTest, AbsurdStoredNumbersReadSafelyAndAreLogged) {
    Prefs::SetBackend(OpenPrefsFile(file));
    // Opening and closing once creates the prefs table that the insert below needs.
    Prefs::SetBackend(std::make_unique<MemoryPrefs>());
    // The second column is the type, 0 for integers and 1 for floats. 1e308 fits a double but not
    // a float, and 9e999 overflows even a double and is read as infinity.
    RawExec(file, "INSERT INTO prefs VALUES('Currency', 0, 99999999999), ('Debt', 0, -99999999999),"
                  "('SelectedModeIndex', 0, 'two'), ('MasterVolume', 1, 1e308), ('MusicVolume', 1, 9e999),"
                  "('Spring', 1, 'soft'), ('Fine', 1, 0.5)");
    Prefs::SetBackend(OpenPrefsFile(file));
    struct Case {
        const char* key;
        bool isInt;
        double expected; // the default asked for is 7
    };
    // Integers out of range are clamped to the nearest 32-bit limit, so 99999999999 reads as
    // 2147483647. Text and floats that do not fit give the default instead.
    const Case cases[] = {
        {"Currency", true, 2147483647.0}, {"Debt", true, -2147483648.0}, {"SelectedModeIndex", true, 7},
        {"MasterVolume", false, 7},       {"MusicVolume", false, 7},     {"Spring", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture for each key, so a line logged for an earlier key cannot satisfy the
        // check.
        LogCapture capture;
        if (c.isInt)
            EXPECT_EQ(Prefs::GetInt(c.key, 7), int32_t(c.expected));
        else
            EXPECT_EQ(Prefs::GetFloat(c.key, 7.0f), float(c.expected));
        EXPECT_TRUE(capture.Contains(c.key)) << "the log names the key";
    }
    // The counterpart: a sound value is read without any log line.
    LogCapture quiet;
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Fine", 7.0f), 0.5f);
    EXPECT_TRUE(quiet.Entries().empty());
}

TEST_F(SqlitePrefsTest, ANonFiniteFloatIsNeverStored) {
    Prefs::SetBackend(OpenPrefsFile(file));
    Prefs::SetFloat("MasterVolume", 0.8f);
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        LogCapture capture;
        // The write is refused and logged, and the earlier 0.8 stays; the value is neither clamped
        // nor removed.
        Prefs::SetFloat("MasterVolume", bad);
        EXPECT_TRUE(capture.Contains("MasterVolume"));
        EXPECT_FLOAT_EQ(Prefs::GetFloat("MasterVolume", 1.0f), 0.8f) << "the stored value is kept";
    }
}

// Killed with SIGKILL inside a batch, the store keeps none of the batch; after it, all of it.
TEST_F(SqlitePrefsTest, ABatchIsKeptWholeOrNotAtAll) {
    for (bool killBeforeCommit : {true, false}) {
        SCOPED_TRACE(killBeforeCommit ? "killed inside the batch" : "killed after the batch");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Prefs::SetBackend(OpenPrefsFile(file));
        Prefs::SetInt("Currency", 100);
        // Closed before the fork, because an SQLite connection must not be carried into a child
        // process. The child opens its own.
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Prefs::SetBackend(OpenPrefsFile(file));
            {
                // The batch lasts as long as this scope; leaving it commits both writes together.
                PrefsBatch batch;
                Prefs::SetInt("Currency", 150);
                Prefs::SetInt("bestScoreOneWay", 4321);
                // SIGKILL cannot be caught and runs no destructors, so the batch never reaches its
                // end.
                if (killBeforeCommit) raise(SIGKILL);
            }
            // Dies without closing the store, so the batch must already be recoverable from disk.
            // It also keeps the child from running on into the parent's checks.
            raise(SIGKILL);
        }
        int status = 0;
        // The child must be gone before the file is reopened, or its writes and locks could still
        // be in play.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        Prefs::SetBackend(OpenPrefsFile(file));
        // Inside the batch the old 100 remains and the second key is absent; after it, 150 and the
        // second key are both there.
        EXPECT_EQ(Prefs::GetInt("Currency"), killBeforeCommit ? 100 : 150);
        EXPECT_EQ(Prefs::HasKey("bestScoreOneWay"), !killBeforeCommit);
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());
    }
}

// The write-ahead log is folded back and cut to size as it grows: many writes never make it
// a file of hundreds of megabytes.
TEST_F(SqlitePrefsTest, TheWriteAheadLogStaysBounded) {
    Prefs::SetBackend(OpenPrefsFile(file));
    for (int i = 0; i < 4000; ++i)
        Prefs::SetInt("key" + std::to_string(i % 50), i);
    std::error_code ec;
    // If the log file is missing, file_size returns the largest value of its type, so the bound
    // below fails instead of passing unnoticed.
    auto wal = fs::file_size(fs::path(file.string() + "-wal"), ec);
    EXPECT_LE(wal, 5u * 1024 * 1024) << "4000 writes of a page each would be 16 MB unbounded";
    // The last write to key49 is i = 3999, since 3999 % 50 = 49; trimming the log must not lose
    // it.
    EXPECT_EQ(Prefs::GetInt("key49"), 3999);
}

TEST(DefaultPrefsPathTest, FollowsXdgDataHomeAndFallsBackToHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the text getenv returns may change with the setenv calls below.
    // Afterwards the old pointer is only tested for null.
    std::string saved = oldXdg ? oldXdg : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/data/me/zorvex/prefs.sqlite"));
    setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored, as the XDG rules say
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/home/me/.local/share/zorvex/prefs.sqlite"));
    setenv("HOME", savedHome.c_str(), 1);
    // A variable that was not set before is unset again rather than left empty, so later code sees
    // the environment it started with.
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
