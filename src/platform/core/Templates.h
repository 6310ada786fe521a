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
/// `Instantiate`. A built template lives until a scene switch finds that no scene since the last
/// one has asked for it; its next lookup builds it again.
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

    /// A scene is about to be built: what is looked up from now on is wanted by it.
    static void SceneBuilding();
    /// Frees the built templates that nothing has looked up since the last SceneBuilding: the
    /// last scene's, once it is gone (a garage builds every car; a race wants one). Trees made with
    /// Create have no builder to make them again and stay.
    static void ReleaseUnwanted();
};

} // namespace pf
