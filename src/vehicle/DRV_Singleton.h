#pragma once
#include <mutex>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

/// Scene-singleton base of the vehicle code base. `T::Instance()` returns the single T of the
/// loaded scene, found on first request and kept while it lives; when the scene has none, a new
/// object named after the class is created with a T on it. Derive as `class X : public DRV_Singleton<X>`.
template <class T>
class DRV_Singleton : public pf::Component {
public:
    /// The scene's T, created when missing. Main thread; the first lookup runs under a lock.
    static T* Instance() {
        if (T* t = _instance.Get()) return t;
        std::lock_guard<std::mutex> guard(Lock());
        if (T* t = _instance.Get()) return t;
        pf::Scene& scene = pf::ActiveScene();
        T* found = scene.template FindObjectOfType<T>(true);
        if (!found) {
            pf::GameObject* go = scene.CreateObject("Singleton");
            found = go->AddComponent<T>();
            go->name = found->TypeName();
        }
        _instance = found;
        return found;
    }
    /// The scene's T when it has one; never creates.
    static T* InstanceIfExists() {
        if (T* t = _instance.Get()) return t;
        if (!pf::Engine::Exists()) return nullptr;
        T* found = pf::ActiveScene().template FindObjectOfType<T>(true);
        if (found) _instance = found;
        return found;
    }

private:
    static std::mutex& Lock() {
        static std::mutex m;
        return m;
    }
    // A weak handle: once the scene that held the instance is gone it reads as none and the next
    // request finds the new scene's one.
    static inline pf::Ref<T> _instance;
};
