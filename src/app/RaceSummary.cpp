/*
 * Turns a player's run figures into one line of JSON. When a player dies, the handler set up by
 * WatchRaceSummaries builds the line and queues it, and TakeRaceSummary hands the lines out oldest
 * first. CurrentRaceSummary builds one on demand from the live session and leaves the queue alone.
 * The queue has no lock, so the event and the readers must share a thread.
 */
#include "app/RaceSummary.h"

#include <cmath>
#include <deque>

#include <nlohmann/json.hpp>

#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"

namespace zx {

namespace {

const char* ModeName(int mode) {
    switch (mode) {
    case 0:
        return "OneWay";
    case 1:
        return "TwoWay";
    case 2:
        return "TimeAttack";
    case 3:
        return "Bomb";
    // WatchRaceSummaries passes -1 when there is no session, and that lands here.
    default:
        return "Unknown";
    }
}

const char* EndName(VX_PlayerHandler::EndCause cause) {
    switch (cause) {
    case VX_PlayerHandler::EndCause::Crash:
        return "crash";
    case VX_PlayerHandler::EndCause::Clock:
        return "clock";
    case VX_PlayerHandler::EndCause::Bomb:
        return "bomb";
    case VX_PlayerHandler::EndCause::None:
        break;
    }
    return "running";
}

// Rounded for reading; the run's own figures stay exact in the game.
double Round(double v, double perUnit) {
    // With perUnit 100, 12.3456 becomes 1234.56, then 1235, then 12.35.
    return std::round(v * perUnit) / perUnit;
}

std::deque<std::string>& Finished() {
    static std::deque<std::string> lines;
    return lines;
}

} // namespace

std::string BuildRaceSummary(const VX_PlayerHandler& p, int mode) {
    nlohmann::json j;
    j["mode"] = ModeName(mode);
    j["score"] = int(p.score);
    j["distance_km"] = Round(p.distance, 1000.0);
    j["near_misses"] = p.nearMisses;
    j["best_chain"] = p.maxCombo;
    j["overspeed_s"] = Round(p.highSpeedTotal, 100.0);
    j["opposite_direction_s"] = Round(p.opposideDirectionTotal, 100.0);
    j["coins"] = {{"distance", p.paidScores[0]},
                  {"near_misses", p.paidScores[1]},
                  {"overspeed", p.paidScores[2]},
                  {"opposite_direction", p.paidScores[3]}};
    j["survival_s"] = Round(p.raceSeconds, 100.0);
    j["end"] = EndName(p.endCause);
    // The json object sorts its keys, so best_chain comes first whatever the order above; dump
    // without an indent keeps everything on one line.
    return j.dump();
}

void WatchRaceSummaries() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    static int key;
    VX_PlayerHandler::OnPlayerDied.Add(&key, [](VX_PlayerHandler* p, std::array<int, 4>) {
        if (!p) return;
        const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
        // The text is built at once, so the queue does not depend on the player living on. The
        // coins are read from paidScores, which must be filled before the event fires.
        Finished().push_back(BuildRaceSummary(*p, session ? int(session->mode) : -1));
    });
}

std::optional<std::string> TakeRaceSummary() {
    if (Finished().empty()) return std::nullopt;
    std::string line = std::move(Finished().front());
    Finished().pop_front();
    return line;
}

std::optional<std::string> CurrentRaceSummary() {
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    const VX_PlayerHandler* p = session ? session->player.Get() : nullptr;
    if (!p) return std::nullopt;
    return BuildRaceSummary(*p, int(session->mode));
}

} // namespace zx
