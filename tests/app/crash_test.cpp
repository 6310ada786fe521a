// The store under SIGKILL: the game is killed at random moments and inside a race's payout, then
// the store is reopened and checked. A payout is all or nothing; an acknowledged write is kept.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/BotRaceFixture.h"

#include "app/Bot.h"
#include "app/RaceSummary.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kStartCoins = 1000;

struct StoreState {
    int currency = 0;
    bool hasRecord = false;
    int record = 0;
    bool operator==(const StoreState&) const = default;
};

StoreState Read(const fs::path& file, const char* recordKey) {
    pf::Prefs::SetBackend(pf::OpenPrefsFile(file));
    StoreState s{pf::Prefs::GetInt("Currency"), pf::Prefs::HasKey(recordKey), pf::Prefs::GetInt(recordKey)};
    pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());
    return s;
}

void Seed(const fs::path& file) {
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    pf::Prefs::SetBackend(pf::OpenPrefsFile(file));
    pf::Prefs::SetInt("XTutorialState", 2); // a regular race, not the tutorial run
    pf::Prefs::SetInt("Currency", kStartCoins);
    pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());
}

// Forwards to the file and kills the process right after the n-th write event (a write or a
// batch commit) counted from the payout's first coin write.
class KillInsidePayout final : public pf::PrefsBackend {
public:
    KillInsidePayout(std::unique_ptr<pf::PrefsBackend> inner, int killAfter)
        : _inner(std::move(inner)), _n(killAfter) {}
    std::optional<pf::PrefValue> Get(std::string_view key) override { return _inner->Get(key); }
    void Set(std::string_view key, const pf::PrefValue& value) override {
        if (key == "Currency") _armed = true;
        _inner->Set(key, value);
        Count();
    }
    void Delete(std::string_view key) override { _inner->Delete(key); }
    void DeleteAll() override { _inner->DeleteAll(); }
    void BeginBatch() override { _inner->BeginBatch(); }
    void CommitBatch() override {
        _inner->CommitBatch();
        Count();
    }

private:
    void Count() {
        if (_armed && ++_seen == _n) raise(SIGKILL);
    }
    std::unique_ptr<pf::PrefsBackend> _inner;
    int _n;
    int _seen = 0;
    bool _armed = false;
};

class CrashTest : public zxtest::BotRaceFixture {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zorvex-crash-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    // One bot race in a child process on the store file, killed after write event `killAfter`
    // of the payout (0: never). Returns the child's wait status.
    int RaceInChild(int killAfter) {
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            BotRaceFixture::SetUp();
            pf::Prefs::SetBackend(std::make_unique<KillInsidePayout>(pf::OpenPrefsFile(file), killAfter));
            zx::InstallGame(*engine, true);
            zx::EnableBot(*engine, false);
            zx::WatchRaceSummaries();
            pf::Random::InitState(5);
            // Time attack: its clock ends the run whatever the traffic does.
            zx::SetRunSelection(2, 0);
            engine->LoadSceneImmediate(2);
            for (int i = 0; i < 600 && !zx::TakeRaceSummary(); ++i)
                StepSeconds(0.5);
            engine.reset();
            pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    fs::path dir, file;
};

TEST_F(CrashTest, AKillInsideARacesPayoutKeepsAllOfItOrNone) {
    Seed(file);
    ASSERT_EQ(RaceInChild(0), 0);
    const StoreState before{kStartCoins, false, 0};
    const StoreState paid = Read(file, "bestScoreTimeAttack");
    ASSERT_GT(paid.currency, kStartCoins) << "the reference race pays coins";
    ASSERT_TRUE(paid.hasRecord);

    // The payout is four coin writes and the record; its commit is the sixth event.
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("killed after write event " + std::to_string(k) + " of the payout");
        Seed(file);
        int status = RaceInChild(k);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the kill point was never reached";
        StoreState after = Read(file, "bestScoreTimeAttack");
        EXPECT_TRUE(after == before || after == paid)
            << "partial payout: " << after.currency << " coins, record "
            << (after.hasRecord ? after.record : -1);
        if (k == 6) {
            EXPECT_TRUE(after == paid) << "a committed payout is kept";
        }
    }
}

// The real game, killed with SIGKILL at random moments while it writes through the automation
// protocol and while it races to a payout: every acknowledged write is there after reopening, and
// the race's payout is either whole or absent.
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;
};

Child Spawn(const std::vector<std::string>& args) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    return {pid, toChild[1], fromChild[0]};
}

bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c;
    while (read(fd, &c, 1) == 1) {
        if (c == '\n') return true;
        line.push_back(c);
    }
    return false;
}

void Kill(Child& c) {
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    close(c.in);
    close(c.out);
}

TEST_F(CrashTest, RandomKillsLoseNoAcknowledgedWriteAndLeaveNoPartialPayout) {
    std::mt19937 rng(31);
    const std::string bin = ZORVEX_BINARY;
    const std::vector<std::string> race = {bin, "--headless", "--scene", "2",       "--bot",      "--mode",
                                           "1", "--seed",     "5",       "--prefs", file.string()};
    Seed(file);
    {
        Child c = Spawn(race);
        std::string line;
        while (ReadLine(c.out, line)) {
        }
        waitpid(c.pid, nullptr, 0);
        close(c.in);
        close(c.out);
    }
    const StoreState before{kStartCoins, false, 0};
    const StoreState paid = Read(file, "bestScoreTwoWay");
    ASSERT_GT(paid.currency, kStartCoins);

    int payoutsSeen = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Seed(file);
        if (run % 2 == 0) {
            // A race killed somewhere in its last stretch, where the payout falls.
            Child c = Spawn(race);
            usleep(useconds_t(std::uniform_int_distribution<int>(200000, 1400000)(rng)));
            Kill(c);
            StoreState after = Read(file, "bestScoreTwoWay");
            EXPECT_TRUE(after == before || after == paid) << "partial payout: " << after.currency << " coins";
            payoutsSeen += after == paid;
            continue;
        }
        // Writes through the protocol, each one acknowledged before the next is sent.
        Child c = Spawn({bin, "--headless", "--automation", "--prefs", file.string()});
        const int stopAfter = std::uniform_int_distribution<int>(20, 400)(rng);
        std::vector<int> acknowledged;
        std::string line;
        for (int i = 0; i < stopAfter; ++i) {
            std::string cmd = "pref set-int k" + std::to_string(i) + " " + std::to_string(i * 7 + run) + "\n";
            if (write(c.in, cmd.data(), cmd.size()) != ssize_t(cmd.size())) break;
            if (!ReadLine(c.out, line) || line.find("\"ok\":true") == std::string::npos) break;
            acknowledged.push_back(i);
        }
        // One more write in flight when the kill lands: it may or may not be kept.
        std::string last = "pref set-int k" + std::to_string(stopAfter) + " 1\n";
        (void)!write(c.in, last.data(), last.size());
        Kill(c);
        ASSERT_EQ(int(acknowledged.size()), stopAfter);
        pf::Prefs::SetBackend(pf::OpenPrefsFile(file));
        for (int i : acknowledged) {
            std::string key = "k" + std::to_string(i);
            ASSERT_TRUE(pf::Prefs::HasKey(key)) << key << " was acknowledged and lost";
            EXPECT_EQ(pf::Prefs::GetInt(key), i * 7 + run);
        }
        pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());
    }
    RecordProperty("payouts_kept", payoutsSeen);
}

// A one-run bot race ends the program at once after its run: the run's record is stored first.
TEST_F(CrashTest, AOneRunBotRaceStoresItsRecordBeforeTheProgramEnds) {
    Seed(file);
    Child c = Spawn({ZORVEX_BINARY, "--headless", "--scene", "2", "--bot", "--mode", "0", "--seed", "3",
                     "--prefs", file.string()});
    std::string line, summary;
    while (ReadLine(c.out, line))
        if (!line.empty() && line[0] == '{') summary = line;
    int status = 0;
    waitpid(c.pid, &status, 0);
    close(c.in);
    close(c.out);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(summary.empty());
    StoreState after = Read(file, "bestScoreOneWay");
    EXPECT_TRUE(after.hasRecord);
    EXPECT_EQ(after.record, json::parse(summary)["score"].get<int>());
}

} // namespace
