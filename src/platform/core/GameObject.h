#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/SmallBlocks.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace pf {

class Scene;

/// `c` as a T, or nullptr. A final type is matched by its exact type: searching an object's
/// components mostly meets other types, and a dynamic_cast that fails walks and compares every
/// base of the component's type.
template <class T> T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

/// The suffix a copy's top object gets after the original's name, the same for every copy.
inline constexpr std::string_view kCopySuffix = "(Copy)";

/// A scene object: a name, a layer (0..31), an active flag, a transform relative to its parent,
/// children and components. Owned by its parent, or by its scene or the template library when it
/// is a top object. Create objects with `Scene::CreateObject` or `GameObject::CreateChild`.
class GameObject final : public Object {
public:
    ~GameObject() override;
    PF_SMALL_BLOCK_OPERATORS

    // ---- identity ----
    std::string name;
    int layer() const { return _layer; }
    void SetLayer(int layer);
    /// Sets the layer on this object and every object below it.
    void SetLayerRecursively(int layer);
    /// The scene this object lives in, or nullptr for templates.
    Scene* scene() const { return _scene; }

    // ---- activation ----
    bool activeSelf() const { return _activeSelf; }
    /// Active and every parent active. Hooks run for such objects once their scene is loaded.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // ---- hierarchy ----
    GameObject* parent() const { return _parent; }
    GameObject* root();
    size_t childCount() const { return _children.size(); }
    GameObject* GetChild(size_t i) const { return _children[i].get(); }
    /// Finds a descendant by a path of names joined by "/" ("Wheels/FrontLeft").
    GameObject* Find(std::string_view path) const;
    /// Finds a descendant at any depth with this exact name (depth first).
    GameObject* FindDeep(std::string_view name) const;
    /// Moves this object under `newParent` (nullptr: top level of its scene). With
    /// `worldPositionStays` the world pose is kept, otherwise the local pose.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    /// Creates an active child with a reset local pose.
    GameObject* CreateChild(std::string childName);
    /// Index among its parent's children (or among the scene's top objects).
    int GetSiblingIndex() const;
    /// Path from the top object: "Car(Copy)/Body/Wheel".
    std::string Path() const;

    // ---- transform ----
    const Vector3& localPosition() const { return _localPosition; }
    const Quaternion& localRotation() const { return _localRotation; }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 position() const;
    Quaternion rotation() const;
    /// Product of the scales up the hierarchy (ignores rotation shear, like most engines).
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return Quaternion::Inverse(rotation()) * world;
    }
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerLocal) {
        SetLocalRotation(_localRotation * Quaternion::Euler(eulerLocal));
    }
    /// Bumped whenever this object's local pose is set; physics uses it with the parents' to notice
    /// poses moved by hand.
    uint32_t poseVersion() const { return _poseVersion; }
    /// Bumped whenever any object's local pose is set; lets physics skip looking for hand-moved
    /// transforms when nothing moved.
    static uint64_t poseEpoch() { return _poseEpoch; }
    /// Changes whenever this object's world pose may have changed (never 0): lets a component
    /// keep what it derives from the pose until then.
    uint64_t worldPoseStamp() const {
        (void)worldPose();
        return _worldPoseStamp;
    }

    // ---- components ----
    /// Adds a component. On an object active in a loaded scene its Awake and OnEnable run at once.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_destroying)
                if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    /// This object, then its descendants depth first; inactive objects only with `includeInactive`.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : _children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// This object, then its parents.
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->_parent)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : _components)
            if (!c->_destroying)
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : _children)
            ch->GetComponentsInChildren(out, includeInactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    size_t componentCount() const { return _components.size(); }
    Component* GetComponentAt(size_t i) const { return _components[i].get(); }
    /// The first component whose type name is `typeName`.
    Component* GetComponentByName(std::string_view typeName) const;

    // ---- named calls ----
    /// Calls `operation` on every component of this object that has it. Returns whether any did.
    bool SendMessage(std::string_view operation);
    /// Calls `operation` on this object and every active object below it.
    void BroadcastMessage(std::string_view operation);

private:
    friend class Scene;
    friend class TemplateLibrary;
    friend class Component;
    friend class Engine;
    friend GameObject* Instantiate(const GameObject&, GameObject*, Scene*, const Vector3*, const Quaternion*);

    GameObject(std::string n, Scene* s) : name(std::move(n)), _scene(s) {}
    void AttachComponent(std::unique_ptr<Component> c);
    void AddComponentCopy(std::unique_ptr<Component> c);
    void SetActiveSelfQuiet(bool active);
    /// Copies the components and children of `src` into `dst`; `table` maps original ids to copies.
    static void CopyTree(const GameObject& src, GameObject& dst, void* table);
    /// Active in the hierarchy of a loaded scene: hooks run.
    bool HooksLive() const;
    void ActivateTree();
    void DeactivateTree();
    void CollectComponents(std::vector<Component*>& out);
    void PoseChanged();
    /// Forgets the cached world pose of this object and of everything below it.
    void InvalidatePose();
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    /// The world pose, composed from the parent's on first use after a change and kept until
    /// this object's or an ancestor's pose (or its parent) changes again.
    const WorldPose& worldPose() const;

    int _layer = 0;
    bool _activeSelf = true;
    bool _destroying = false;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    template <class T>
    using SmallList = std::vector<std::unique_ptr<T>, SmallBlockAllocator<std::unique_ptr<T>>>;
    SmallList<GameObject> _children;
    SmallList<Component> _components;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    // A valid cache implies a valid cache on the parent, so invalidating stops at the first
    // object already invalid: everything below it is too.
    mutable WorldPose _worldPose;
    mutable bool _poseValid = false;
    mutable bool _childValid = false; ///< a child's pose may be valid (set when one is made valid)
    mutable uint64_t _worldPoseStamp = 0;
    static inline uint64_t _lastPoseStamp = 0;
    uint32_t _poseVersion = 1;
    static inline uint64_t _poseEpoch = 0;
};

/// Copies `original` with its whole tree and every component's state. References held by the
/// copied components that point into the original tree are remapped into the copy; others are
/// kept. The copy's top object is named original's name + kCopySuffix and placed under `parent`
/// (or at the top of `scene`, or of the active scene when both are null). When the copy ends up
/// active in a loaded scene, its Awake and OnEnable hooks run before this returns.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr, Scene* scene = nullptr,
                        const Vector3* position = nullptr, const Quaternion* rotation = nullptr);
inline GameObject* Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, GameObject* parent = nullptr) {
    return Instantiate(original, parent, nullptr, &position, &rotation);
}

/// Destroys an object with its tree at the end of the frame (or after `delaySeconds` of game time).
void Destroy(GameObject* object, float delaySeconds = 0.0f);
/// Destroys one component at the end of the frame.
void Destroy(Component* component);

template <class T> T* Component::GetComponent() const {
    return _owner ? _owner->GetComponent<T>() : nullptr;
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner ? _owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const {
    return _owner ? _owner->GetComponentInParent<T>() : nullptr;
}

} // namespace pf
