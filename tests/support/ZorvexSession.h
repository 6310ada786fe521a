#pragma once
// A conversation with the real game binary over its automation protocol: one command out, one
// JSON answer back, so a test can look at the screen before deciding what the player does next.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace zxe2e {

using nlohmann::json;
namespace fs = std::filesystem;

class ZorvexSession {
public:
    /// Starts `zorvex --headless --automation` with `args` and a progress store of its own in a
    /// fresh temporary folder (so every session is a first launch).
    explicit ZorvexSession(const std::vector<std::string>& args) {
        _dir = fs::temp_directory_path() /
               ("zorvex-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        Start(args, _dir / "prefs.sqlite");
    }
    /// The same on the progress store at `store`, which outlives the session: a second session on
    /// it is the same player starting the game again.
    ZorvexSession(const std::vector<std::string>& args, const fs::path& store) { Start(args, store); }

    ~ZorvexSession() {
        if (_pid > 0) {
            if (_in >= 0) {
                const char quit[] = "quit\n";
                (void)!::write(_in, quit, sizeof quit - 1);
                ::close(_in);
            }
            // A game that does not end on its own within a few seconds is stopped.
            for (int i = 0; i < 100 && ::waitpid(_pid, nullptr, WNOHANG) == 0; ++i)
                ::usleep(50000);
            if (::waitpid(_pid, nullptr, WNOHANG) == 0) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, nullptr, 0);
            }
        }
        if (_out >= 0) ::close(_out);
        std::error_code ec;
        if (!_dir.empty()) fs::remove_all(_dir, ec);
    }

    bool running() const { return _pid > 0 && _in >= 0; }

    /// Sends one command and returns its answer; a dead or silent game gives {"ok":false}.
    json Send(const std::string& line) {
        const std::string cmd = line + "\n";
        if (!running() || ::write(_in, cmd.data(), cmd.size()) != ssize_t(cmd.size()))
            return Broken(line, "the game is not running");
        std::string answer;
        if (!ReadLine(answer)) return Broken(line, "no answer");
        json j = json::parse(answer, nullptr, false);
        if (j.is_discarded()) return Broken(line, "not JSON: " + answer);
        return j;
    }

    /// Sends a command that must succeed, failing the test (not aborting it) when it does not.
    json Ok(const std::string& line) {
        json j = Send(line);
        EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
        return j;
    }

    json Value(const std::string& path, const std::string& component, const std::string& field) {
        return Ok("get " + path + " " + component + " " + field).value("value", json());
    }
    bool Active(const std::string& path) { return Ok("find " + path).value("active", false); }
    std::string Text(const std::string& path) { return Ok("text " + path).value("text", std::string()); }
    double TimeScale() { return Ok("timescale").value("timescale", -1.0); }
    int SceneIndex() { return Ok("scene").value("index", -1); }
    /// The stored int of `key`, or `absent` when the key is not there.
    int PrefInt(const std::string& key, int absent) {
        json j = Ok("pref get " + key);
        return j.value("present", false) ? j.value("value", absent) : absent;
    }
    /// Every text on screen, joined by new lines.
    std::string ScreenTexts() {
        std::string all;
        for (const json& t : Ok("texts").value("texts", json::array()))
            all += t.value("text", "") + "\n";
        return all;
    }
    /// Taps the button with this caption, as a player picks it, and lets the press and release run.
    void TapText(const std::string& caption) {
        Ok("tap-text " + caption);
        Ok("frames 2");
    }
    /// The text shown at `path` among the active texts, or "" when none is shown there.
    std::string TextAt(const std::string& path) {
        for (const json& t : Ok("texts").value("texts", json::array()))
            if (t.value("path", "") == path) return t.value("text", "");
        return "";
    }
    /// Whether some active text reads exactly `text`.
    bool Shows(const std::string& text) {
        for (const json& t : Ok("texts").value("texts", json::array()))
            if (t.value("text", "") == text) return true;
        return false;
    }
    /// Runs real seconds in steps until `done` holds, at most `limit` seconds.
    template <class Done> bool RunUntil(Done done, double limit, double step = 1.0) {
        for (double t = 0; t < limit; t += step) {
            if (done()) return true;
            Ok("wait-real " + std::to_string(step));
        }
        return done();
    }
    /// A key pressed for one frame and released, as a tap on the keyboard.
    void PressKey(const std::string& name) {
        Ok("key " + name + " down");
        Ok("frames 1");
        Ok("key " + name + " up");
        Ok("frames 1");
    }

private:
    void Start(const std::vector<std::string>& args, const fs::path& store) {
        std::vector<std::string> argv{ZORVEX_BINARY, "--headless", "--automation", "--prefs", store.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) ::dup2(devnull, 2);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            std::vector<char*> raw;
            for (auto& a : argv)
                raw.push_back(a.data());
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        _in = toChild[1];
        _out = fromChild[0];
    }

    static int& Serial() {
        static int n = 0;
        return n;
    }
    json Broken(const std::string& line, const std::string& why) {
        ADD_FAILURE() << line << ": " << why;
        return json{{"ok", false}, {"error", why}};
    }
    bool ReadLine(std::string& line) {
        for (;;) {
            if (size_t nl = _buffer.find('\n'); nl != std::string::npos) {
                line = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                return true;
            }
            pollfd p{_out, POLLIN, 0};
            // A long wait command runs minutes of game time headless in a few seconds; a
            // minute of silence means the game hangs.
            int r = ::poll(&p, 1, 60000);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            char chunk[65536];
            ssize_t n = ::read(_out, chunk, sizeof chunk);
            if (n <= 0) return false;
            _buffer.append(chunk, size_t(n));
        }
    }

    fs::path _dir;
    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    std::string _buffer;
};

} // namespace zxe2e
