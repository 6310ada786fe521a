#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace pf {

/// Object trees held outside any scene (what an authoring tool calls prefabs): built once from a
/// registered builder on first lookup, never active in a scene, copied into scenes with
/// `Instantiate`. Live for the whole process.
class TemplateLibrary {
public:
    using Builder = std::function<void(GameObject& root)>;

    /// Registers a template; the builder fills the top object (already named `name`) on first use.
    /// Registering a name twice replaces the builder of a template not built yet.
    static void Register(std::string name, Builder builder);
    /// The template's top object, building it on first use; nullptr (and a log line) when unknown.
    static GameObject* Find(std::string_view name);
    static bool Has(std::string_view name);
    /// Creates an empty template tree directly (tests, and builders that need helper trees).
    static GameObject* Create(std::string name);
    /// Frees every built template (tests).
    static void Clear();
};

} // namespace pf
