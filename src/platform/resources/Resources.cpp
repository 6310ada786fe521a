/*
 * Finds the resources folder and parses JSON assets from it by plain name. The folder is held in
 * one function-local static that Directory fills on first need and SetDirectory replaces. LoadJson
 * reads the file again on each call; keeping results is left to the typed cache in the header.
 */
#include "platform/resources/Resources.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"

namespace pf {

namespace {

constexpr std::string_view kTag = "Resources";

std::filesystem::path& Dir() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path FindDirectory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A non-empty variable wins outright, without a check that the folder exists.
    if (const char* env = std::getenv("ZORVEX_RESOURCES"); env && *env) return env;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p : {exe.parent_path() / "resources", exe.parent_path().parent_path() / "resources",
                           exe.parent_path().parent_path() / "share" / "zorvex" / "resources"})
            if (fs::is_directory(p, ec)) return p;
    }
    return ZORVEX_RESOURCE_DIR;
}
} // namespace

const std::filesystem::path& Resources::Directory() {
    // The search runs only while the path is empty, so a folder set beforehand suppresses it.
    if (Dir().empty()) Dir() = FindDirectory();
    return Dir();
}

void Resources::SetDirectory(std::filesystem::path dir) {
    Dir() = std::move(dir);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) {
    // Asset names are plain names, never paths: nothing outside the resources folder is read.
    ZX_FAIL_COND_V(name.empty() || name.find('/') != std::string_view::npos ||
                       name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos,
                   std::nullopt, "invalid asset name '" + std::string(name) + "'");
    std::filesystem::path file = Directory() / (std::string(name) + ".json");
    std::ifstream in(file);
    ZX_FAIL_COND_V(!in, std::nullopt, "asset " + std::string(name) + " not found at " + file.string());
    try {
        // The last two arguments make the parser throw on bad input, which the handler below
        // relies on, and accept comments in the JSON.
        return nlohmann::json::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        Log::Error(kTag, "asset " + std::string(name) + " is malformed: " + e.what());
        return std::nullopt;
    }
}

} // namespace pf
