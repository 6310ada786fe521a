/*
 * Checks the SQLite-backed preferences through the global Prefs front, using real files in a
 * temporary directory. Tests install a backend with OpenPrefsFile, write and read values, and swap
 * in MemoryPrefs to close the file before opening it again. They cover persistence, files that
 * hold no valid store, a path that cannot be opened, and the choice of the default path from the
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
        // Process id and test name keep tests running in parallel out of each other's directories.
        dir = fs::temp_directory_path() / ("zorvex-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.sqlite";
    }
    void TearDown() override {
        // The backend is global: replacing it closes the file before its directory is deleted and
        // keeps it from leaking into the next test.
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());
        fs::remove_all(dir);
    }
    // Gives bare file names, in no particular order; callers join them with dir.
    std::vector<fs::path> Siblings() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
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
    // The default differs from the stored value, so a lost key cannot pass as a kept one.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 1.0f), 0.35f);
    EXPECT_EQ(Prefs::GetString("XOptionsLanguage"), "Română ș ț 中文 한국어");
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    // A key read as another type behaves as absent for that type.
    EXPECT_EQ(Prefs::GetInt("XOptionsLanguage", 7), 7);
    // The stored -200 is not converted to a float; the caller's default comes back.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Currency", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("Currency", "none"), "none");
}

TEST_F(SqlitePrefsTest, AFileThatIsNotAStoreIsKeptAsideAndReplaced) {
    for (std::string content : {std::string("this is not a database at all, just some text"), std::string()}) {
        SCOPED_TRACE(content.empty() ? "foreign database" : "garbage");
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!content.empty()) {
            // The temporary stream is closed at the end of this statement, so the size read below
            // counts all the bytes.
            std::ofstream(file) << content << std::string(5000, 'x');
        } else {
            // This one is a well-formed SQLite database, so only its contents show that it is not
            // a preferences store.
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE other(x); INSERT INTO other VALUES(42)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // Taken before the store is opened, to prove later that the file set aside kept its size.
        auto before = fs::file_size(file);
        LogCapture capture;
        Prefs::SetBackend(OpenPrefsFile(file));
        EXPECT_TRUE(capture.Contains("is not a valid store"));
        Prefs::SetInt("Currency", 5);
        EXPECT_EQ(Prefs::GetInt("Currency"), 5);
        Prefs::SetBackend(std::make_unique<MemoryPrefs>());

        fs::path aside;
        // Matched by prefix, since the test does not know how the name continues.
        for (auto& name : Siblings())
            if (name.string().rfind("prefs.sqlite.corrupt-", 0) == 0 && name.extension() != ".sqlite-wal")
                aside = dir / name;
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(fs::file_size(aside), before); // kept whole, never truncated
        // Opening once more shows that the replacement was written to disk as a valid store.
        Prefs::SetBackend(OpenPrefsFile(file));
        EXPECT_EQ(Prefs::GetInt("Currency"), 5);
    }
}

TEST_F(SqlitePrefsTest, AnUnusablePlaceFallsBackToMemoryWithoutTouchingIt) {
    fs::create_directories(file); // a directory where the file should be
    LogCapture capture;
    Prefs::SetBackend(OpenPrefsFile(file));
    EXPECT_TRUE(capture.Contains("will not be kept"));
    // Values still work for the session, although nothing is saved.
    Prefs::SetInt("Currency", 3);
    EXPECT_EQ(Prefs::GetInt("Currency"), 3);
    EXPECT_TRUE(fs::is_directory(file));
}

TEST(DefaultPrefsPathTest, FollowsXdgDataHomeAndFallsBackToHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards oldXdg only
    // tells whether the variable was set.
    std::string saved = oldXdg ? oldXdg : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/data/me/zorvex/prefs.sqlite"));
    setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored, as the XDG rules say
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(DefaultPrefsPath(), fs::path("/home/me/.local/share/zorvex/prefs.sqlite"));
    setenv("HOME", savedHome.c_str(), 1);
    // A variable that was unset before must be unset again, not left empty, as the environment is
    // shared by the whole process.
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

} // namespace
