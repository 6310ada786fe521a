#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Event.h"

/// The small static progress interface over the preferences store: coins, owned cars, the
/// per-mode scores. Balances are not checked here: callers test `GetCurrency` first.
class VX_API {
public:
    /// "Currency", 0 when absent.
    static int GetCurrency();
    /// Writes current + add, then raises `OnPlayerCoinsChanged`.
    static void AddCurrency(int add);
    /// Writes current - consume (may go negative), then raises `OnPlayerCoinsChanged`.
    static void ConsumeCurrency(int consume);

    /// Indices of `VX_PlayerCars.cars`, ascending, whose `<template>` + "Owned" key is present.
    static std::vector<int> UnlockedVehicles();
    static void UnlockVehice(int index);
    static void LockVehice(int index);
    static bool OwnedVehicle(int index);

    /// Scores in mode order OneWay, TwoWay, TimeAttack, Bomb.
    static void SaveHighScores(const std::array<int, 4>& scores);
    static std::array<int, 4> GetHighScores();

    /// The owned-car key of a catalogue entry: its template name followed by "Owned".
    static std::string OwnedKey(int index);
    /// The best-score key of a mode index (0..3); empty for another index.
    static const char* BestScoreKey(int mode);

    /// Raised after every coin change made through this interface.
    static pf::Event<> OnPlayerCoinsChanged;
};
