/*
 * Keeps coins, owned cars and best scores as integers in the preferences store, with no copy in
 * memory, so every read sees the last write. Ownership hangs on a key built from the car's
 * template name, not its index, so reordering the list leaves it intact.
 */
#include "session/VX_API.h"

#include <algorithm>
#include <limits>

#include "platform/prefs/Prefs.h"
#include "session/VX_PlayerCars.h"

pf::Event<> VX_API::OnPlayerCoinsChanged;

namespace {
// Indexed by mode number, so the order must match the modes.
constexpr const char* kBestScoreKeys[4] = {"bestScoreOneWay", "bestScoreTwoWay", "bestScoreTimeAttack",
                                           "bestScoreBomb"};
} // namespace

namespace {
// A balance at the edge of 32 bits stays there instead of wrapping to the other sign.
int SaturatedSum(long long a, long long b) {
    // Added in 64 bits, where two int-sized values cannot overflow: 2147483000 + 1000 is clamped
    // to 2147483647.
    long long sum = a + b;
    return int(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

int VX_API::GetCurrency() {
    return pf::Prefs::GetInt("Currency", 0);
}

void VX_API::AddCurrency(int add) {
    pf::Prefs::SetInt("Currency", SaturatedSum(GetCurrency(), add));
    // Raised after the write, so a listener that calls GetCurrency reads the new balance.
    OnPlayerCoinsChanged.Raise();
}

void VX_API::ConsumeCurrency(int consume) {
    // Widened before negating, because the negative of the smallest int does not fit in an int.
    pf::Prefs::SetInt("Currency", SaturatedSum(GetCurrency(), -static_cast<long long>(consume)));
    OnPlayerCoinsChanged.Raise();
}

std::string VX_API::OwnedKey(int index) {
    // Callers pass valid indices; an invalid one yields a key no car owns rather than a crash.
    VX_PlayerCars* cars = VX_PlayerCars::Instance();
    if (!cars || index < 0 || size_t(index) >= cars->cars.size()) return {};
    return cars->cars[size_t(index)].playerCar + "Owned";
}

std::vector<int> VX_API::UnlockedVehicles() {
    std::vector<int> owned;
    if (VX_PlayerCars* cars = VX_PlayerCars::Instance())
        for (size_t i = 0; i < cars->cars.size(); ++i)
            if (OwnedVehicle(int(i))) owned.push_back(int(i));
    return owned;
}

void VX_API::UnlockVehice(int index) {
    std::string key = OwnedKey(index);
    if (!key.empty()) pf::Prefs::SetInt(key, 1);
}

void VX_API::LockVehice(int index) {
    std::string key = OwnedKey(index);
    if (!key.empty()) pf::Prefs::DeleteKey(key);
}

bool VX_API::OwnedVehicle(int index) {
    std::string key = OwnedKey(index);
    // Only the key's presence counts, not its value, which is why LockVehice deletes the key
    // instead of writing 0.
    return !key.empty() && pf::Prefs::HasKey(key);
}

void VX_API::SaveHighScores(const std::array<int, 4>& scores) {
    pf::PrefsBatch batch;
    for (int m = 0; m < 4; ++m)
        pf::Prefs::SetInt(kBestScoreKeys[m], scores[size_t(m)]);
}

std::array<int, 4> VX_API::GetHighScores() {
    std::array<int, 4> scores{};
    for (int m = 0; m < 4; ++m)
        scores[size_t(m)] = pf::Prefs::GetInt(kBestScoreKeys[m], 0);
    return scores;
}

const char* VX_API::BestScoreKey(int mode) {
    return mode >= 0 && mode < 4 ? kBestScoreKeys[mode] : "";
}
