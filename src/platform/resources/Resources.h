#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pf {

/// Settings assets loaded by name from the `resources/` folder as JSON (`<name>.json`).
class Resources {
public:
    /// The folder searched: $ZORVEX_RESOURCES, else `resources/` beside or above the executable,
    /// else the source tree's folder.
    static const std::filesystem::path& Directory();
    static void SetDirectory(std::filesystem::path dir);
    /// Parses `<name>.json`; nothing (and a log line) when missing or malformed.
    static std::optional<nlohmann::json> LoadJson(std::string_view name);

    /// Loads a typed asset once and keeps it for the life of the process. T provides
    /// `static std::unique_ptr<T> FromJson(const nlohmann::json&)`. Returns nullptr when the
    /// asset cannot be loaded (callers fail on use, as the game expects).
    template <class T> static T* Load(const std::string& name) {
        auto& cache = Cache<T>();
        if (auto it = cache.find(name); it != cache.end()) return it->second.get();
        std::unique_ptr<T> asset;
        if (auto j = LoadJson(name)) asset = T::FromJson(*j);
        T* raw = asset.get();
        if (raw) cache.emplace(name, std::move(asset));
        return raw;
    }
    /// Installs an asset under a name without a file (tests).
    template <class T> static T* Put(const std::string& name, std::unique_ptr<T> asset) {
        T* raw = asset.get();
        Cache<T>()[name] = std::move(asset);
        return raw;
    }
    template <class T> static void Forget(const std::string& name) { Cache<T>().erase(name); }

private:
    template <class T> static std::map<std::string, std::unique_ptr<T>, std::less<>>& Cache() {
        static std::map<std::string, std::unique_ptr<T>, std::less<>> cache;
        return cache;
    }
};

} // namespace pf
