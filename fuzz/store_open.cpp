// The store opener on arbitrary file bytes: whatever the file holds, opening it never crashes, the
// store it gives keeps a write, and a file it refuses is kept aside with exactly its bytes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zxfuzz::QuietLog();
    static const fs::path dir = fs::temp_directory_path() / ("zorvex-fuzz-open-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << original;

    pf::Prefs::SetBackend(pf::OpenPrefsFile(file));
    (void)pf::Prefs::GetInt("Currency");
    (void)pf::Prefs::GetFloat("MasterVolume", 1.0f);
    (void)pf::Prefs::GetString("XOptionsLanguage");
    pf::Prefs::SetInt("Currency", 5);
    zxfuzz::Require(pf::Prefs::GetInt("Currency") == 5, "the opened store keeps a write");
    pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());

    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".corrupt-") == std::string::npos || name.ends_with("-wal") || name.ends_with("-shm"))
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        zxfuzz::Require(kept == original, "a refused file is kept aside byte for byte");
    }
    return 0;
}
