#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pf {

/// A value in the preferences store.
using PrefValue = std::variant<int32_t, float, std::string>;

/// Where preferences live. Every write takes effect (and is durable) at once.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    virtual std::optional<PrefValue> Get(std::string_view key) = 0;
    virtual void Set(std::string_view key, const PrefValue& value) = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    /// A quiet moment (scene change) to do slow maintenance such as a checkpoint.
    virtual void Maintain() {}
    /// Writes between `BeginBatch` and `CommitBatch` become durable together or not at all.
    /// Never nested: `PrefsBatch` keeps the count.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}
};

/// Keeps everything in memory; for tests and as the fallback.
class MemoryPrefs final : public PrefsBackend {
public:
    std::optional<PrefValue> Get(std::string_view key) override;
    void Set(std::string_view key, const PrefValue& value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;

private:
    std::map<std::string, PrefValue, std::less<>> _values;
};

/// The typed key/value preferences store (32-bit int, 32-bit float, UTF-8 text). A key stored
/// with another type reads as absent for the asked type.
class Prefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// The raw value, whatever its type (automation).
    static std::optional<PrefValue> GetRaw(std::string_view key);

    /// Installs the backend (the SQLite file in the game, memory in tests). Starts with memory.
    static void SetBackend(std::unique_ptr<PrefsBackend> backend);
    static PrefsBackend& Backend();
};

/// While one lives, every write through `Prefs` belongs to one all-or-nothing batch: a crash
/// keeps either all of them or none. Batches may nest; the outermost one commits.
class PrefsBatch {
public:
    PrefsBatch();
    ~PrefsBatch();
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;
};

} // namespace pf
