#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pf {
class GameObject;
}

/// The wheel list the garage's wheel buttons offer, loaded by name ("VX_Wheels") on first use and
/// kept for the process. The position of an entry is the wheel index stored per car.
class VX_Wheels {
public:
    struct Wheels {
        std::string wheel;     ///< name of the wheel model template
        bool unlocked = false; ///< not read by the game
        int price = 0;         ///< coins; 0 or less is free

        /// The wheel model, built on first use; nullptr (logged) when no such template exists.
        pf::GameObject* WheelTemplate() const;
    };

    std::vector<Wheels> wheels;

    /// The cached asset, loaded on first access; nullptr when it cannot be loaded.
    static VX_Wheels* Instance();
    static std::unique_ptr<VX_Wheels> FromJson(const nlohmann::json& j);
};
