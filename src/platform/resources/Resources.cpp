/*
 * Finds the resources folder and reads JSON assets from it by plain name. The folder is resolved
 * on first use and kept in one process-wide path, which LoadJson goes through on each call, so
 * SetDirectory affects later loads only. A rejected name, a file that will not open and malformed
 * JSON are logged and come back as nullopt.
 */
#include "platform/resources/Resources.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "platform/core/Log.h"

namespace pf {

namespace {
std::filesystem::path& Dir() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path FindDirectory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The environment value is taken as given, without checking that the folder exists; an empty
    // value counts as unset.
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
    // An empty path means "not resolved yet", so setting an empty directory makes the next call
    // search again.
    if (Dir().empty()) Dir() = FindDirectory();
    return Dir();
}

void Resources::SetDirectory(std::filesystem::path dir) { Dir() = std::move(dir); }

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) {
    // Asset names are plain names, never paths: nothing outside the resources folder is read.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        Log::Error("Resources", "invalid asset name '" + std::string(name) + "'");
        return std::nullopt;
    }
    std::filesystem::path file = Directory() / (std::string(name) + ".json");
    std::ifstream in(file);
    if (!in) {
        Log::Error("Resources", "asset " + std::string(name) + " not found at " + file.string());
        return std::nullopt;
    }
    try {
        // The last two arguments keep exceptions on, for the catch below, and let the parser skip
        // comments in the file.
        return nlohmann::json::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        Log::Error("Resources", "asset " + std::string(name) + " is malformed: " + e.what());
        return std::nullopt;
    }
}

} // namespace pf
