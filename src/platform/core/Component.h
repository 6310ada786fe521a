#pragma once
#include <memory>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/SmallBlocks.h"

namespace pf {

class GameObject;
class Collider;
struct Collision;
struct PointerEvent;

/// Declares the boilerplate every concrete component needs: its copy (used when a tree is copied,
/// state included) and its type name (used by automation and the log). Put it first in the class.
#define PF_COMPONENT(Type)                                                                                   \
public:                                                                                                      \
    std::unique_ptr<::pf::Component> Clone() const override {                                                \
        return std::make_unique<Type>(*this);                                                                \
    }                                                                                                        \
    const char* TypeName() const override {                                                                  \
        return #Type;                                                                                        \
    }                                                                                                        \
                                                                                                             \
private:

/// A piece of behaviour attached to a scene object. The engine calls the hooks below; see
/// src/platform/core/README.md for their order within a frame. A component's state is copied by
/// its copy constructor when its object's tree is copied; identity and lifecycle flags are not.
class Component : public Object {
public:
    Component() = default;
    // A copy is made by Clone, as the same type, so it has the same idle hooks.
    Component(const Component& o) : Object(o), _enabled(o._enabled), _idleHooks(o._idleHooks) {}
    ~Component() override = default;
    // Every component type, so a sound or pop-up made mid-race reuses a destroyed one's memory.
    PF_SMALL_BLOCK_OPERATORS

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual const char* TypeName() const = 0;

    GameObject* gameObject() const { return _owner; }
    /// Name of the owning object.
    const std::string& name() const;

    /// The component's own switch; hooks run only while it is enabled and its object is active.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy: what decides whether hooks run.
    bool isActiveAndEnabled() const;

    // ---- lifecycle hooks (all optional) ----
    /// Once, the first time the object is active (in a loaded scene) with this component on it.
    virtual void Awake() {}
    /// Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Once, before the component's first frame or physics step.
    virtual void Start() {}
    // The per-frame hooks' own bodies tell the scene that the type has no such hook, so it stops
    // calling them; an override never calls them.
    /// Every frame while active and enabled.
    virtual void Update() { _idleHooks |= HookBit(kUpdateHook); }
    /// Every frame after all Update calls and routines.
    virtual void LateUpdate() { _idleHooks |= HookBit(kLateUpdateHook); }
    /// Every physics step, before the simulation advances.
    virtual void FixedUpdate() { _idleHooks |= HookBit(kFixedUpdateHook); }
    /// Each time the component stops being active and enabled (also before destruction).
    virtual void OnDisable() {}
    /// Once, when the component or its object is destroyed (after OnDisable).
    virtual void OnDestroy() {}
    /// Every physics step for each collider inside a trigger on this object (and vice versa).
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    /// When a collision with this object's body starts; carries the contact impulse.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
    virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
    virtual void OnPointerClick(const PointerEvent& e) { (void)e; }
    virtual void OnDrag(const PointerEvent& e) { (void)e; }

    /// Named operations of this class that can be called by name (send, broadcast, scheduled
    /// calls). Return true when `operation` was one of them.
    virtual bool Call(std::string_view operation) {
        (void)operation;
        return false;
    }
    /// Lists the component's fields for copying, automation and debugging.
    virtual void Reflect(Reflector& r) { (void)r; }

    // ---- waiting routines ----
    /// Starts a routine owned by this component: it runs at once up to its first wait and stops
    /// when the object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // ---- named calls ----
    /// Calls `operation` on this component after `delaySeconds` of game time.
    void Invoke(std::string_view operation, float delaySeconds);
    /// Calls `operation` after `delaySeconds`, then every `periodSeconds` of game time.
    void InvokeRepeating(std::string_view operation, float delaySeconds, float periodSeconds);
    /// Cancels this component's scheduled calls of `operation` (all of them when empty).
    void CancelInvoke(std::string_view operation = {});
    bool IsInvoking(std::string_view operation) const;

    // ---- convenience lookups on the owning object ----
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

private:
    friend class GameObject;
    friend class Scene;
    /// The hooks the scene calls every frame or step, each from its own list.
    enum FrameHook { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kFrameHookCount };
    static constexpr uint8_t HookBit(int hook) { return uint8_t(1u << hook); }

    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false; ///< OnEnable has run and OnDisable has not
    bool _destroying = false;
    uint8_t _idleHooks = 0;                         ///< frame hooks found to be the no-ops above
    int _hookIndex[kFrameHookCount] = {-1, -1, -1}; ///< slots in the scene's hook lists
};

} // namespace pf

// The lookup templates above are defined with GameObject; bring them in so every user of a
// component can call them.
#include "platform/core/GameObject.h"
