#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"

/// Scene-singleton base of the vehicle code base. `T::Instance()` returns the single T of the
/// loaded scene, found on first request and kept while it lives; when the scene has none, a new
/// object named after the class is created with a T on it. Derive as `class X : public DRV_Singleton<X>`.
template <class T> class DRV_Singleton : public pf::Component {
public:
    /// The scene's T, created when missing. Game logic runs on the main thread alone, so the
    /// lookup needs no lock.
    static T* Instance() {
        if (T* t = pf::SceneSingleton(_instance)) return t;
        pf::GameObject* go = pf::ActiveScene().CreateObject("Singleton");
        T* made = go->AddComponent<T>();
        go->name = made->TypeName();
        _instance = made;
        return made;
    }
    /// The scene's T when it has one; never creates.
    static T* InstanceIfExists() { return pf::SceneSingleton(_instance); }

private:
    // A weak handle: once the scene that held the instance is gone it reads as none and the next
    // request finds the new scene's one.
    static inline pf::Ref<T> _instance;
};
