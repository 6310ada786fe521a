/*
 * Keeps the object tree working: who owns an object, when its hooks run, where it is in the world
 * and how it is copied. SetActive and SetParent test HooksLive before and after their change and
 * walk the subtree with ActivateTree or DeactivateTree when the answer differs. Pose setters end
 * in PoseChanged, which drops cached world poses downwards, and worldPose rebuilds them on demand
 * from the top. Instantiate builds its copy inactive, remaps references, places it and only then
 * activates it, so hooks meet a finished tree.
 */
#include "platform/core/GameObject.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace pf {

namespace {
constexpr std::string_view kTag = "Scene";
} // namespace

GameObject::~GameObject() {
    // Children first, then components, so a component never outlives the objects below it.
    _children.clear();
    // Members are destroyed in reverse order of declaration, so without these explicit clears the
    // components would go before the children.
    _components.clear();
}

void GameObject::SetLayer(int layer) {
    // A bad value leaves the old layer in place: SetLayer(32) on an object in layer 5 logs a
    // warning and keeps 5.
    if (layer < 0 || layer > 31) {
        Log::Warn(kTag, "layer " + std::to_string(layer) + " out of range on " + name);
        return;
    }
    _layer = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& c : _children)
        c->SetLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
    // An object being destroyed counts as inactive from the moment it is marked, and so does
    // everything below it.
    for (const GameObject* g = this; g; g = g->_parent)
        if (!g->_activeSelf || g->_destroying) return false;
    return true;
}

bool GameObject::HooksLive() const {
    // Templates have no scene, so their hooks stay off whatever their active flags say.
    return _scene && _scene->_loaded && activeInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Must be read before the flag changes. Under an inactive parent both tests are false: only
    // the flag is stored, and the hooks wait until ActivateTree comes down from above.
    bool was = HooksLive();
    _activeSelf = active;
    bool now = HooksLive();
    if (now && !was)
        ActivateTree();
    else if (was && !now) {
        // Children that are themselves active were live too; deactivate the whole subtree.
        _activeSelf = true;
        // DeactivateTree returns at once on an object whose own flag is off, hence the flag put
        // back for the walk. Code called during it still reads activeSelf() as true.
        DeactivateTree();
        _activeSelf = false;
    }
}

void GameObject::ActivateTree() {
    if (!_activeSelf || _destroying) return;
    // Walked by index with the size read again each time, because a hook may add components and
    // move the list's storage.
    for (size_t i = 0; i < _components.size(); ++i) {
        if (!HooksLive()) return; // a hook switched this object off again
        Component* c = _components[i].get();
        if (c->_destroying) continue;
        if (!c->_awoken) {
            // Set before the call, so that a nested activation from inside Awake doesn't run Awake
            // a second time.
            c->_awoken = true;
            c->Awake();
            if (!HooksLive()) return;
        }
        // A component added by an earlier hook was already made live by AttachComponent; the _live
        // test keeps this walk from doing it twice.
        if (c->_enabled && !c->_live) _scene->MakeLive(*c);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        if (!HooksLive()) return;
        _children[i]->ActivateTree();
    }
}

void GameObject::DeactivateTree() {
    // A child switched off by its own flag has nothing live below it, so its branch is skipped.
    if (!_activeSelf) return;
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_live) _scene->MakeDead(*c);
        // Done for components that weren't live too, so a disabled one leaves no routine behind.
        _scene->StopRoutines(*c);
    }
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->DeactivateTree();
}

// Takes inactive objects as well: Instantiate relies on that to remap references throughout a copy
// that is still switched off.
void GameObject::CollectComponents(std::vector<Component*>& out) {
    for (auto& c : _components)
        out.push_back(c.get());
    for (auto& ch : _children)
        ch->CollectComponents(out);
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->_parent)
        g = g->_parent;
    return g;
}

// An empty path gives this object. For "Wheels/FrontLeft" the first pass takes "Wheels" and leaves
// "FrontLeft", the second takes the rest and empties the path. Only the first live child of a name
// is followed; a sibling with the same name isn't tried when the rest of the path fails.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->_children)
            if (c->name == part && !c->_destroying) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// A match deep under the first child wins over a direct second child, since each subtree is
// searched to its end before the next sibling. The object itself is not tested.
GameObject* GameObject::FindDeep(std::string_view n) const {
    for (auto& c : _children) {
        if (c->name == n && !c->_destroying) return c.get();
        if (auto* g = c->FindDeep(n)) return g;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // Putting an object below itself would make a loop that the walks up through _parent never
    // leave.
    for (GameObject* g = newParent; g; g = g->_parent)
        ZX_FAIL_COND(g == this, "cannot parent " + name + " under its own child");
    ZX_FAIL_COND(newParent && newParent->_scene != _scene,
                 "cannot move " + name + " into another scene or the template library");
    // Read while the old parent is still linked; after the move these would be computed from the
    // new one.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool was = HooksLive();

    // Holds ownership between the two lists. Erasing the entry without moving it out first would
    // delete this object in the middle of its own method.
    std::unique_ptr<GameObject> self;
    if (_parent) {
        auto& sib = _parent->_children;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                sib.erase(it);
                break;
            }
    } else if (_scene) {
        self = _scene->ReleaseRoot(this);
    }
    ZX_FAIL_COND(!self, "object " + name + " has no owner to move from");
    _parent = newParent;
    // The new parent may have no valid cached pose, and a valid pose below an invalid one would be
    // missed by later invalidations.
    InvalidatePose();
    if (newParent)
        newParent->_children.push_back(std::move(self));
    else if (_scene)
        _scene->AdoptRoot(std::move(self));

    if (worldPositionStays) {
        SetPositionAndRotation(wp, wr);
        Vector3 ps = _parent ? _parent->lossyScale() : Vector3::One();
        // World scale 2 under a parent of scale 4 gives local 0.5. On an axis where the parent's
        // scale is 0 no local value can restore the world scale, so the world value itself is
        // kept.
        auto safe = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
    } else {
        // The local values are the same but the world pose may differ, so the version and epoch
        // still have to move for those who watch them.
        PoseChanged();
    }
    // A move can change activity by itself: out from under an inactive parent the tree wakes,
    // under one it goes to sleep.
    bool now = HooksLive();
    if (now && !was)
        ActivateTree();
    else if (was && !now) {
        bool keep = _activeSelf;
        _activeSelf = true;
        DeactivateTree();
        _activeSelf = keep;
    }
}

GameObject* GameObject::CreateChild(std::string childName) {
    // The constructor is private, which rules out make_unique. The child takes this object's
    // scene, so a child of a template is a template too.
    auto child = std::unique_ptr<GameObject>(new GameObject(std::move(childName), _scene));
    child->_parent = this;
    child->_layer = _layer;
    GameObject* raw = child.get();
    _children.push_back(std::move(child));
    return raw;
}

int GameObject::GetSiblingIndex() const {
    if (_parent) {
        for (size_t i = 0; i < _parent->_children.size(); ++i)
            if (_parent->_children[i].get() == this) return int(i);
    } else if (_scene) {
        for (size_t i = 0; i < _scene->_roots.size(); ++i)
            if (_scene->_roots[i].get() == this) return int(i);
    }
    // Reached by a top object without a scene, which has no list to be found in.
    return 0;
}

std::string GameObject::Path() const {
    if (!_parent) return name;
    return _parent->Path() + "/" + name;
}

void GameObject::PoseChanged() {
    ++_poseEpoch;
    // Skips 0 when the counter wraps: after 4294967295 comes 1. Only this object's version moves,
    // not its children's, so a watcher has to look at the parents' versions as well.
    if (++_poseVersion == 0) _poseVersion = 1;
    InvalidatePose();
}

void GameObject::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    PoseChanged();
}
void GameObject::SetLocalRotation(const Quaternion& q) {
    _localRotation = q;
    PoseChanged();
}
void GameObject::SetLocalScale(const Vector3& s) {
    _localScale = s;
    PoseChanged();
}

// A world pose is composed from the top object down, each level once, and kept per object until
// a pose above it or its own changes: the traffic, the wheels and the lamps ask for the same
// poses many times a frame. The operations and their order are those of the plain recursive
// definition (position = parent's position + parent's rotation * (parent's scale * local
// position)), so the results are the same to the bit (but for the sign of a zero where a level's
// own pose is the identity, which is skipped).
void GameObject::InvalidatePose() {
    if (!_poseValid) return;
    _poseValid = false;
    // Most children of a moving car are never asked for their world pose between two of its
    // moves (headless, none of its meshes and lamps are): only those that were are walked.
    if (!_childValid) return;
    _childValid = false;
    for (auto& ch : _children)
        ch->InvalidatePose();
}

namespace {
// Bounds the array on the stack, not the depth of the tree. With 40 nested objects and no valid
// pose, asking the lowest collects 32, and the recursive call composes the 8 above them.
constexpr int kPoseChain = 32;
}

const GameObject::WorldPose& GameObject::worldPose() const {
    if (_poseValid) return _worldPose;
    // The objects from this one up to the first with a valid pose (or the top).
    const GameObject* chain[kPoseChain];
    int n = 0;
    const GameObject* above = this;
    for (; above && !above->_poseValid && n < kPoseChain; above = above->_parent)
        chain[n++] = above;
    WorldPose pose;
    if (above) {
        pose = above->worldPose(); // valid, or a chain deeper than the walk holds
    } else {
        // No valid pose was found up to the top, so the last object collected has no parent and
        // its local pose is its world pose.
        const GameObject* top = chain[--n];
        pose = {top->_localPosition, top->_localRotation, top->_localScale};
        top->_worldPose = pose;
        top->_poseValid = true;
        top->_worldPoseStamp = ++_lastPoseStamp;
    }
    while (n > 0) {
        const GameObject* o = chain[--n];
        // Sounds, meshes and pivots mostly sit exactly where their parent is: composing with an
        // identity gives the parent's values back (a zero's sign aside), so it is skipped.
        if (o->_localPosition != Vector3::Zero() || o->_localRotation != Quaternion::Identity() ||
            o->_localScale != Vector3::One()) {
            // Position comes first because it needs the parent's rotation and scale, which the
            // next two lines overwrite. A parent at x 10 with scale 2 and no rotation puts a child
            // at local x 1 at 12.
            pose.position = pose.position + pose.rotation * Vector3::Scale(pose.scale, o->_localPosition);
            pose.rotation = pose.rotation * o->_localRotation;
            pose.scale = Vector3::Scale(pose.scale, o->_localScale);
        }
        o->_worldPose = pose;
        o->_poseValid = true;
        // InvalidatePose goes down only where this is set; without it the child would keep a stale
        // pose after the parent moves.
        if (o->_parent) o->_parent->_childValid = true;
        // One counter serves all objects and is raised before use, so the first stamp is 1 and 0
        // stays free for "not composed yet".
        o->_worldPoseStamp = ++_lastPoseStamp;
    }
    return _worldPose;
}

Vector3 GameObject::position() const {
    return worldPose().position;
}

Quaternion GameObject::rotation() const {
    return worldPose().rotation;
}

Vector3 GameObject::lossyScale() const {
    return worldPose().scale;
}

Vector3 GameObject::TransformPoint(const Vector3& local) const {
    const WorldPose& p = worldPose();
    return p.position + p.rotation * Vector3::Scale(p.scale, local);
}

Vector3 GameObject::InverseTransformPoint(const Vector3& world) const {
    const WorldPose& pose = worldPose();
    // Undoes TransformPoint in reverse: offset, then rotation, then scale. With a pose at x 10,
    // scale 2 and no rotation, world x 12 gives local x 1. An axis with scale 0 gives 0.
    Vector3 p = Quaternion::Inverse(pose.rotation) * (world - pose.position);
    Vector3 s = pose.scale;
    auto safe = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safe(p.x, s.x), safe(p.y, s.y), safe(p.z, s.z)};
}

void GameObject::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void GameObject::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse has to be applied on the left.
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * q : q);
}

void GameObject::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // As SetPosition then SetRotation (the parent's pose is the same for both), as one change.
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = Quaternion::Inverse(_parent->rotation()) * q;
    } else {
        _localPosition = p;
        _localRotation = q;
    }
    PoseChanged();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_owner = this;
    _components.push_back(std::move(c));
    // Otherwise the component just waits with _awoken false, and ActivateTree runs its Awake when
    // the object becomes live.
    if (HooksLive()) {
        raw->_awoken = true;
        raw->Awake();
        // Everything is tested again because Awake may have switched the object off, disabled or
        // destroyed the component, or already made it live through a nested activation.
        if (HooksLive() && raw->_enabled && !raw->_live && !raw->_destroying) _scene->MakeLive(*raw);
    }
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (auto& c : _components)
        if (!c->_destroying && typeName == c->TypeName()) return c.get();
    return nullptr;
}

// Works on inactive objects too; only BroadcastMessage checks activity. A component that answers
// doesn't stop the others from being called.
bool GameObject::SendMessage(std::string_view operation) {
    bool any = false;
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->_destroying && c->Call(operation)) any = true;
    }
    return any;
}

void GameObject::BroadcastMessage(std::string_view operation) {
    if (!activeInHierarchy()) return;
    SendMessage(operation);
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->BroadcastMessage(operation);
}

// ---- copies ----

namespace {

using RemapTable = std::unordered_map<ObjectId, Object*, ObjectIdHash>;

class RemapReflector final : public Reflector {
public:
    explicit RemapReflector(const RemapTable& t) : _table(t) {}
    void VisitRef(const char*, RefBase& ref) override {
        if (ref.id.IsNone()) return;
        // An id missing from the table belongs to something outside the copied tree, so that
        // reference keeps pointing at the shared object.
        if (auto it = _table.find(ref.id); it != _table.end()) ref.id = it->second->Id();
    }

private:
    const RemapTable& _table;
};

} // namespace

GameObject* Instantiate(const GameObject& original, GameObject* parent, Scene* scene, const Vector3* position,
                        const Quaternion* rotation) {
    Scene* target = parent ? parent->scene() : scene;
    // The active scene is used only when neither a parent nor a scene was given; a template as
    // parent keeps the copy without a scene.
    if (!parent && !target && Engine::Exists()) target = &Engine::Get().activeScene();

    // Build the copy detached and inactive so no hook runs before every reference is remapped.
    auto copy = std::unique_ptr<GameObject>(new GameObject(original.name + std::string(kCopySuffix), target));
    copy->_layer = original._layer;
    copy->_localScale = original._localScale;
    copy->_activeSelf = false;
    RemapTable table;
    // The top object goes in as well, so references to the original itself lead to the copy.
    table.emplace(original.Id(), copy.get());
    GameObject::CopyTree(original, *copy, &table);
    // Remapping waits until the whole tree is copied, since a component may refer to an object
    // that is copied after it.
    RemapReflector remap(table);
    std::vector<Component*> comps;
    copy->CollectComponents(comps);
    for (Component* c : comps)
        c->Reflect(remap);

    bool wantActive = original._activeSelf;
    GameObject* raw = copy.get();
    if (parent) {
        copy->_parent = parent;
        copy->InvalidatePose();
        parent->_children.push_back(std::move(copy));
        // Under a parent the copy keeps its local offset; at the top it takes the original's world
        // pose. An original at local x 1 under a parent at x 10 lands at 21 under a new parent at
        // x 20, and at 11 without one (no rotation, scale 1).
        raw->SetLocalPosition(original._localPosition);
        raw->SetLocalRotation(original._localRotation);
    } else {
        if (target)
            target->AdoptRoot(std::move(copy));
        else {
            Log::Error(kTag, "Instantiate of " + original.name + " has no scene to go to");
            return nullptr;
        }
        raw->SetLocalPosition(original.position());
        raw->SetLocalRotation(original.rotation());
    }
    // These are world values, so they are applied after linking, when SetPosition can convert them
    // through the parent.
    if (position) raw->SetPosition(*position);
    if (rotation) raw->SetRotation(*rotation);
    // Comes last because it may run Awake and OnEnable, which should see final references and
    // pose.
    raw->SetActive(wantActive);
    return raw;
}

// The table is passed as void* because its type is local to this source file and the header can't
// name it.
void GameObject::CopyTree(const GameObject& src, GameObject& dst, void* tablePtr) {
    RemapTable& table = *static_cast<RemapTable*>(tablePtr);
    for (size_t i = 0; i < src.componentCount(); ++i) {
        const Component* c = src.GetComponentAt(i);
        std::unique_ptr<Component> cc = c->Clone();
        table.emplace(c->Id(), cc.get());
        // Attach without hooks: dst is inactive (or in a template) while the copy is built.
        dst.AddComponentCopy(std::move(cc));
    }
    for (size_t i = 0; i < src.childCount(); ++i) {
        const GameObject* ch = src.GetChild(i);
        GameObject* n = dst.CreateChild(ch->name);
        n->SetLayer(ch->layer());
        // CreateChild makes children active, so the original's flag is copied over, without the
        // hook handling of SetActive.
        n->SetActiveSelfQuiet(ch->activeSelf());
        n->SetLocalPosition(ch->localPosition());
        n->SetLocalRotation(ch->localRotation());
        n->SetLocalScale(ch->localScale());
        table.emplace(ch->Id(), n);
        CopyTree(*ch, *n, tablePtr);
    }
}

// Unlike AttachComponent it never runs Awake; the SetActive at the end of Instantiate gets to that
// through ActivateTree.
void GameObject::AddComponentCopy(std::unique_ptr<Component> c) {
    c->_owner = this;
    _components.push_back(std::move(c));
}

void GameObject::SetActiveSelfQuiet(bool active) {
    _activeSelf = active;
}

// Only queues the object with its scene, so the pointer isn't freed by this call itself. Null is
// ignored.
void Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (!object->scene()) {
        Log::Warn(kTag, "templates are not destroyed: " + object->name);
        return;
    }
    object->scene()->QueueDestroy(object, delaySeconds);
}

void Destroy(Component* component) {
    // A component without an owner, or on a template, is left alone without a warning.
    if (!component || !component->gameObject() || !component->gameObject()->scene()) return;
    component->gameObject()->scene()->QueueDestroy(component);
}

} // namespace pf
