#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace pf {

/// The loaded scene's one `T` (inactive objects too), found on first request and kept in `cache`,
/// a weak handle: once the scene that held it is gone the next request finds the new scene's one.
/// Nothing without an engine. `T` may be an interface a component implements.
template <class T> T* SceneSingleton(Ref<T>& cache) {
    if (T* t = cache.Get()) return t;
    if (!Engine::Exists()) return nullptr;
    T* found = ActiveScene().template FindObjectOfType<T>(true);
    cache = found;
    return found;
}

} // namespace pf
