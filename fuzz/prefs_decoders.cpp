// The store's value decoders on arbitrary stored values: Base64 float arrays, colours and booleans
// as the vehicle encodings read them, and numbers as SQLite hands them back (any storage class
// under any type tag, as a hand-edited or damaged file may hold them).
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"
#include "vehicle/DRV_PrefsX.h"

namespace {

struct Store {
    sqlite3* raw = nullptr;
    sqlite3_stmt* insert = nullptr;
    Store() {
        zxfuzz::QuietLog();
        auto path =
            std::filesystem::temp_directory_path() / ("zorvex-fuzz-decoders-" + std::to_string(getpid()));
        std::filesystem::remove(path);
        pf::Prefs::SetBackend(pf::SqlitePrefs::Open(path));
        sqlite3_open(path.c_str(), &raw);
        sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('v', ?1, ?2)", -1,
                           &insert, nullptr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Store store;
    if (size < 2) return 0;
    const uint8_t how = data[0], tag = data[1];
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);

    if (how % 2 == 0) {
        // Text as the vehicle encodings read it.
        pf::Prefs::SetString("v", rest);
        auto values = DRV_PrefsX::GetFloatArray("v");
        pf::Color c = DRV_PrefsX::GetColor("v");
        pf::Color d = DRV_PrefsX::GetColor("v", pf::Color{0.5f, 0.5f, 0.5f, 1.0f});
        zxfuzz::Require(std::memcmp(&c, &d, sizeof c) == 0, "a present colour reads the same with a default");
        (void)values;
        (void)DRV_PrefsX::GetBool("v", true);
        return 0;
    }

    // A value of any storage class under any type tag, as a damaged file may hold it.
    sqlite3_bind_int(store.insert, 1, tag % 4);
    switch ((how / 2) % 5) {
    case 0: {
        sqlite3_int64 v = 0;
        std::memcpy(&v, rest.data(), std::min(rest.size(), sizeof v));
        sqlite3_bind_int64(store.insert, 2, v);
        break;
    }
    case 1: {
        double v = 0;
        std::memcpy(&v, rest.data(), std::min(rest.size(), sizeof v));
        sqlite3_bind_double(store.insert, 2, v);
        break;
    }
    case 2:
        sqlite3_bind_text(store.insert, 2, rest.data(), int(rest.size()), SQLITE_TRANSIENT);
        break;
    case 3:
        sqlite3_bind_blob(store.insert, 2, rest.data(), int(rest.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(store.insert, 2);
        break;
    }
    sqlite3_step(store.insert);
    sqlite3_reset(store.insert);

    const float f = pf::Prefs::GetFloat("v", 0.25f);
    zxfuzz::Require(std::isfinite(f), "a stored float reads as a finite number");
    (void)pf::Prefs::GetInt("v", 7);
    (void)pf::Prefs::GetString("v", "none");
    if (auto raw = pf::Prefs::GetRaw("v"))
        if (auto* rf = std::get_if<float>(&*raw))
            zxfuzz::Require(std::isfinite(*rf), "no infinity reaches a reader");
    return 0;
}
