/*
 * Routes typed preference reads and writes to one process-wide backend, which starts as an
 * in-memory map. Typed reads fetch the stored variant and fall back to the caller's default when
 * the key is absent or holds another type. PrefsBatch and SetBackend share a nesting counter, so a
 * backend sees one begin and one commit however deeply batches nest. No lock guards the backend or
 * the counter, so callers must not use them from several threads at once.
 */
#include "platform/prefs/Prefs.h"

#include <cmath>

#include "platform/core/Log.h"

namespace pf {

namespace {
std::unique_ptr<PrefsBackend>& Current() {
    // Built on first use, so preferences can be read before SetBackend has run.
    static std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefs>();
    return backend;
}
int& BatchDepth() {
    static int depth = 0;
    return depth;
}
} // namespace

PrefsBatch::PrefsBatch() {
    // Only the step from 0 to 1 opens a batch; a nested one just raises the count.
    if (BatchDepth()++ == 0) Current()->BeginBatch();
}

PrefsBatch::~PrefsBatch() {
    // With two nested batches, 2 to 1 does nothing and 1 to 0 commits. Leaving the scope through
    // an exception commits too, since the destructor makes no distinction.
    if (--BatchDepth() == 0) Current()->CommitBatch();
}

std::optional<PrefValue> MemoryPrefs::Get(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefs::Set(std::string_view key, const PrefValue& value) {
    // The map's std::less<> comparator lets find take the view directly, so a key string is
    // allocated only for a new entry.
    auto it = _values.find(key);
    if (it == _values.end())
        _values.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryPrefs::Delete(std::string_view key) {
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

void MemoryPrefs::DeleteAll() {
    _values.clear();
}

void Prefs::SetBackend(std::unique_ptr<PrefsBackend> backend) {
    // A batch open on the old store ends with it; the new one starts outside any batch.
    if (BatchDepth() > 0) Current()->CommitBatch();
    // Null installs an empty memory store, so Current() is never null and the other methods
    // dereference it unchecked. The old backend is destroyed here, which ends any reference
    // obtained from Backend().
    Current() = backend ? std::move(backend) : std::make_unique<MemoryPrefs>();
    // The depth is unchanged, so the outermost PrefsBatch still alive will commit this batch on
    // the new store.
    if (BatchDepth() > 0) Current()->BeginBatch();
}

PrefsBackend& Prefs::Backend() {
    return *Current();
}

// A value stored under another type reads as absent for the asked type.
int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    auto v = Current()->Get(key);
    if (v)
        if (auto* i = std::get_if<int32_t>(&*v)) return *i;
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto v = Current()->Get(key);
    if (v)
        if (auto* f = std::get_if<float>(&*v)) {
            if (std::isfinite(*f)) return *f;
            Log::Error("Prefs", std::string(key) +
                                    " holds a value that is not a finite number; it reads as " +
                                    std::to_string(defaultValue));
        }
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto v = Current()->Get(key);
    if (v)
        if (auto* s = std::get_if<std::string>(&*v)) return *s;
    return std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int32_t value) {
    Current()->Set(key, PrefValue(value));
}
void Prefs::SetFloat(std::string_view key, float value) {
    // An infinity or NaN stored once would poison every later read of the key (a car's springs,
    // a volume), so it never reaches the store.
    if (!std::isfinite(value)) {
        Log::Error("Prefs", "Not storing " + std::string(key) + ": the value is not a finite number");
        return;
    }
    Current()->Set(key, PrefValue(value));
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Current()->Set(key, PrefValue(std::string(value)));
}
bool Prefs::HasKey(std::string_view key) {
    // Any type counts, so this can be true for a key whose GetInt still returns the default.
    return Current()->Get(key).has_value();
}
void Prefs::DeleteKey(std::string_view key) {
    Current()->Delete(key);
}
void Prefs::DeleteAll() {
    Current()->DeleteAll();
}
std::optional<PrefValue> Prefs::GetRaw(std::string_view key) {
    return Current()->Get(key);
}

} // namespace pf
