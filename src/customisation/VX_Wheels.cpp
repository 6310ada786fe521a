/*
 * Reads the wheel list from JSON and finds each entry's model by its template name. Loading is all
 * or nothing: a malformed entry rejects the whole list, since skipping it would shift the
 * positions that cars have stored.
 */
#include "customisation/VX_Wheels.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/resources/Resources.h"

pf::GameObject* VX_Wheels::Wheels::WheelTemplate() const {
    if (wheel.empty()) return nullptr;
    return pf::TemplateLibrary::Find(wheel);
}

VX_Wheels* VX_Wheels::Instance() {
    return pf::Resources::Load<VX_Wheels>("VX_Wheels");
}

std::unique_ptr<VX_Wheels> VX_Wheels::FromJson(const nlohmann::json& j) {
    auto asset = std::make_unique<VX_Wheels>();
    try {
        for (const auto& e : j.value("wheels", nlohmann::json::array())) {
            Wheels w;
            // An absent key keeps the struct's default, so an entry with only a name costs 0 and
            // is free. A value that cannot be converted throws and ends in the handler below.
            w.wheel = e.value("wheel", w.wheel);
            w.unlocked = e.value("unlocked", w.unlocked);
            w.price = e.value("price", w.price);
            asset->wheels.push_back(std::move(w));
        }
    } catch (const nlohmann::json::exception& e) {
        pf::Log::Error("Resources", std::string("VX_Wheels has a malformed entry: ") + e.what());
        return nullptr;
    }
    return asset;
}
