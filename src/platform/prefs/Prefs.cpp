/*
 * Gives typed access to one process-wide preference store and supplies the in-memory backend it
 * starts with. Prefs calls go straight to the backend held by Current(), which is never left null,
 * so they work before SetBackend is called. The typed getters turn a missing or differently typed
 * value into the caller's default.
 */
#include "platform/prefs/Prefs.h"

namespace pf {

namespace {
std::unique_ptr<PrefsBackend>& Current() {
    // Created on first use, so calls made during static initialization also find a backend.
    static std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefs>();
    return backend;
}
} // namespace

std::optional<PrefValue> MemoryPrefs::Get(std::string_view key) {
    // The map's transparent std::less<> lets a string_view be looked up without building a
    // std::string.
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefs::Set(std::string_view key, const PrefValue& value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), value);
    else it->second = value;
}

void MemoryPrefs::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPrefs::DeleteAll() { values_.clear(); }

void Prefs::SetBackend(std::unique_ptr<PrefsBackend> backend) {
    // The old backend is destroyed with nothing copied over, and references obtained from
    // Backend() end with it.
    Current() = backend ? std::move(backend) : std::make_unique<MemoryPrefs>();
}

PrefsBackend& Prefs::Backend() { return *Current(); }

// A value stored under another type reads as absent for the asked type.
int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    auto v = Current()->Get(key);
    if (v)
        if (auto* i = std::get_if<int32_t>(&*v)) return *i;
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto v = Current()->Get(key);
    // An int32_t 3 read as float gives the default, not 3.0.
    if (v)
        if (auto* f = std::get_if<float>(&*v)) return *f;
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = Current()->Get(key);
    if (v)
        if (auto* s = std::get_if<std::string>(&*v)) return *s;
    return std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int32_t value) { Current()->Set(key, PrefValue(value)); }
void Prefs::SetFloat(std::string_view key, float value) { Current()->Set(key, PrefValue(value)); }
void Prefs::SetString(std::string_view key, std::string_view value) {
    Current()->Set(key, PrefValue(std::string(value)));
}
// True for a value of any type, so GetInt can still return its default for such a key.
bool Prefs::HasKey(std::string_view key) { return Current()->Get(key).has_value(); }
void Prefs::DeleteKey(std::string_view key) { Current()->Delete(key); }
void Prefs::DeleteAll() { Current()->DeleteAll(); }
std::optional<PrefValue> Prefs::GetRaw(std::string_view key) { return Current()->Get(key); }

} // namespace pf
