#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pf {
class GameObject;
}

/// The car catalogue, loaded by name ("VX_PlayerCars") on first use and kept for the process.
/// The index of an entry in `cars` is the index stored under "SelectedPlayerCarIndex".
class VX_PlayerCars {
public:
    struct Cars {
        std::string vehicleName;  ///< display name in the garage
        std::string playerCar;    ///< name of the car template spawned in garage and race (`<template>`)
        float maxSpeed = 200.0f;  ///< reference value only
        float maxHandling = 4.0f; ///< reference value only
        float maxBraking = 4.0f;  ///< reference value only
        bool unlocked = false;    ///< owned from the start
        int price = 25000;        ///< coins

        /// The template object, built on first use; nullptr (logged) when no such template exists.
        pf::GameObject* PlayerCarTemplate() const;
    };

    std::vector<Cars> cars;
    std::string bombedVehicleForBombMode; ///< template name; not read by the game

    /// The cached asset, loaded on first access; nullptr when it cannot be loaded.
    static VX_PlayerCars* Instance();
    static std::unique_ptr<VX_PlayerCars> FromJson(const nlohmann::json& j);
};
