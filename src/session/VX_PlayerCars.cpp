/*
 * Builds the car catalogue from JSON and resolves its entries to car templates by name. Entries
 * hold just the template's name, and the lookup happens when `PlayerCarTemplate` is called.
 */
#include "session/VX_PlayerCars.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/resources/Resources.h"

pf::GameObject* VX_PlayerCars::Cars::PlayerCarTemplate() const {
    if (playerCar.empty()) return nullptr;
    return pf::TemplateLibrary::Find(playerCar);
}

VX_PlayerCars* VX_PlayerCars::Instance() {
    // A named constant: looking the asset up must not build a string on every call (per-frame readers).
    static const std::string kName = "VX_PlayerCars";
    return pf::Resources::Load<VX_PlayerCars>(kName);
}

std::unique_ptr<VX_PlayerCars> VX_PlayerCars::FromJson(const nlohmann::json& j) {
    auto asset = std::make_unique<VX_PlayerCars>();
    try {
        for (const auto& e : j.value("cars", nlohmann::json::array())) {
            Cars c;
            // Each field's initial value is its own fallback, so the defaults live in the struct:
            // an entry without a price costs 25000. A key that is present with an incompatible
            // type throws instead.
            c.vehicleName = e.value("vehicleName", c.vehicleName);
            c.playerCar = e.value("playerCar", c.playerCar);
            c.maxSpeed = e.value("maxSpeed", c.maxSpeed);
            c.maxHandling = e.value("maxHandling", c.maxHandling);
            c.maxBraking = e.value("maxBraking", c.maxBraking);
            c.unlocked = e.value("unlocked", c.unlocked);
            c.price = e.value("price", c.price);
            asset->cars.push_back(std::move(c));
        }
        asset->bombedVehicleForBombMode = j.value("bombedVehicleForBombMode", std::string());
    } catch (const nlohmann::json::exception& e) {
        pf::Log::Error("Resources", std::string("VX_PlayerCars has a malformed entry: ") + e.what());
        // One malformed entry rejects the whole catalogue. Skipping it would shift the indices of
        // the cars after it, and the stored selection is such an index.
        return nullptr;
    }
    return asset;
}
