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
    children_.clear();
    components_.clear();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warn(kTag, "layer " + std::to_string(layer) + " out of range on " + name);
        return;
    }
    layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& c : children_)
        c->SetLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_ || g->destroying_) return false;
    return true;
}

bool GameObject::HooksLive() const {
    return scene_ && scene_->loaded_ && activeInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = HooksLive();
    activeSelf_ = active;
    bool now = HooksLive();
    if (now && !was)
        ActivateTree();
    else if (was && !now) {
        // Children that are themselves active were live too; deactivate the whole subtree.
        activeSelf_ = true;
        DeactivateTree();
        activeSelf_ = false;
    }
}

void GameObject::ActivateTree() {
    if (!activeSelf_ || destroying_) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!HooksLive()) return; // a hook switched this object off again
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!HooksLive()) return;
        }
        if (c->enabled_ && !c->live_) scene_->MakeLive(*c);
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!HooksLive()) return;
        children_[i]->ActivateTree();
    }
}

void GameObject::DeactivateTree() {
    if (!activeSelf_) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->live_) scene_->MakeDead(*c);
        scene_->StopRoutines(*c);
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->DeactivateTree();
}

void GameObject::CollectComponents(std::vector<Component*>& out) {
    for (auto& c : components_)
        out.push_back(c.get());
    for (auto& ch : children_)
        ch->CollectComponents(out);
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->parent_)
        g = g->parent_;
    return g;
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part && !c->destroying_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view n) const {
    for (auto& c : children_) {
        if (c->name == n && !c->destroying_) return c.get();
        if (auto* g = c->FindDeep(n)) return g;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* g = newParent; g; g = g->parent_)
        ZX_FAIL_COND(g == this, "cannot parent " + name + " under its own child");
    ZX_FAIL_COND(newParent && newParent->scene_ != scene_,
                 "cannot move " + name + " into another scene or the template library");
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool was = HooksLive();

    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                sib.erase(it);
                break;
            }
    } else if (scene_) {
        self = scene_->ReleaseRoot(this);
    }
    ZX_FAIL_COND(!self, "object " + name + " has no owner to move from");
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else if (scene_)
        scene_->AdoptRoot(std::move(self));

    if (worldPositionStays) {
        SetPositionAndRotation(wp, wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        auto safe = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
    } else {
        PoseChanged();
    }
    bool now = HooksLive();
    if (now && !was)
        ActivateTree();
    else if (was && !now) {
        bool keep = activeSelf_;
        activeSelf_ = true;
        DeactivateTree();
        activeSelf_ = keep;
    }
}

GameObject* GameObject::CreateChild(std::string childName) {
    auto child = std::unique_ptr<GameObject>(new GameObject(std::move(childName), scene_));
    child->parent_ = this;
    child->layer_ = layer_;
    GameObject* raw = child.get();
    children_.push_back(std::move(child));
    return raw;
}

int GameObject::GetSiblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i].get() == this) return int(i);
    } else if (scene_) {
        for (size_t i = 0; i < scene_->roots_.size(); ++i)
            if (scene_->roots_[i].get() == this) return int(i);
    }
    return 0;
}

std::string GameObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

void GameObject::PoseChanged() {
    ++poseEpoch_;
    if (++poseVersion_ == 0) poseVersion_ = 1;
}

void GameObject::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    PoseChanged();
}
void GameObject::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    PoseChanged();
}
void GameObject::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    PoseChanged();
}

// A world pose is composed from the top object down, each level once: asking each parent for its
// own position, rotation and scale again made a deep object's position cost the square of its
// depth. The operations and their order are those of the plain recursive definition
// (position = parent's position + parent's rotation * (parent's scale * local position)), so the
// results are the same to the bit. Chains deeper than the walk holds start from their top part's
// pose, worked out the same way.
namespace {
constexpr int kPoseChain = 32;
}

GameObject::WorldPose GameObject::worldPose() const {
    const GameObject* chain[kPoseChain];
    int n = 0;
    const GameObject* above = this;
    for (; above && n < kPoseChain; above = above->parent_)
        chain[n++] = above;
    WorldPose pose;
    if (above) {
        pose = above->worldPose();
    } else {
        const GameObject* top = chain[--n];
        pose = {top->localPosition_, top->localRotation_, top->localScale_};
    }
    while (n > 0) {
        const GameObject* o = chain[--n];
        pose.position = pose.position + pose.rotation * Vector3::Scale(pose.scale, o->localPosition_);
        pose.rotation = pose.rotation * o->localRotation_;
        pose.scale = Vector3::Scale(pose.scale, o->localScale_);
    }
    return pose;
}

Vector3 GameObject::position() const {
    if (!parent_) return localPosition_;
    WorldPose p = parent_->worldPose();
    return p.position + p.rotation * Vector3::Scale(p.scale, localPosition_);
}

// The rotation alone, the same walk without the positions and scales.
Quaternion GameObject::rotation() const {
    const GameObject* chain[kPoseChain];
    int n = 0;
    const GameObject* above = this;
    for (; above && n < kPoseChain; above = above->parent_)
        chain[n++] = above;
    Quaternion r = above ? above->rotation() : chain[--n]->localRotation_;
    while (n > 0)
        r = r * chain[--n]->localRotation_;
    return r;
}

Vector3 GameObject::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 GameObject::TransformPoint(const Vector3& local) const {
    WorldPose p = worldPose();
    return p.position + p.rotation * Vector3::Scale(p.scale, local);
}

Vector3 GameObject::InverseTransformPoint(const Vector3& world) const {
    WorldPose pose = worldPose();
    Vector3 p = Quaternion::Inverse(pose.rotation) * (world - pose.position);
    Vector3 s = pose.scale;
    auto safe = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safe(p.x, s.x), safe(p.y, s.y), safe(p.z, s.z)};
}

void GameObject::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void GameObject::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void GameObject::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (HooksLive()) {
        raw->awoken_ = true;
        raw->Awake();
        if (HooksLive() && raw->enabled_ && !raw->live_ && !raw->destroying_) scene_->MakeLive(*raw);
    }
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroying_ && typeName == c->TypeName()) return c.get();
    return nullptr;
}

bool GameObject::SendMessage(std::string_view operation) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroying_ && c->Call(operation)) any = true;
    }
    return any;
}

void GameObject::BroadcastMessage(std::string_view operation) {
    if (!activeInHierarchy()) return;
    SendMessage(operation);
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->BroadcastMessage(operation);
}

// ---- copies ----

namespace {

using RemapTable = std::unordered_map<ObjectId, Object*, ObjectIdHash>;

class RemapReflector final : public Reflector {
public:
    explicit RemapReflector(const RemapTable& t) : table_(t) {}
    void VisitRef(const char*, RefBase& ref) override {
        if (ref.id.IsNone()) return;
        if (auto it = table_.find(ref.id); it != table_.end()) ref.id = it->second->Id();
    }

private:
    const RemapTable& table_;
};

} // namespace

GameObject* Instantiate(const GameObject& original, GameObject* parent, Scene* scene, const Vector3* position,
                        const Quaternion* rotation) {
    Scene* target = parent ? parent->scene() : scene;
    if (!parent && !target && Engine::Exists()) target = &Engine::Get().activeScene();

    // Build the copy detached and inactive so no hook runs before every reference is remapped.
    auto copy = std::unique_ptr<GameObject>(new GameObject(original.name + std::string(kCopySuffix), target));
    copy->layer_ = original.layer_;
    copy->localScale_ = original.localScale_;
    copy->activeSelf_ = false;
    RemapTable table;
    table.emplace(original.Id(), copy.get());
    GameObject::CopyTree(original, *copy, &table);
    RemapReflector remap(table);
    std::vector<Component*> comps;
    copy->CollectComponents(comps);
    for (Component* c : comps)
        c->Reflect(remap);

    bool wantActive = original.activeSelf_;
    GameObject* raw = copy.get();
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(std::move(copy));
        raw->SetLocalPosition(original.localPosition_);
        raw->SetLocalRotation(original.localRotation_);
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
    if (position) raw->SetPosition(*position);
    if (rotation) raw->SetRotation(*rotation);
    raw->SetActive(wantActive);
    return raw;
}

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
        n->SetActiveSelfQuiet(ch->activeSelf());
        n->SetLocalPosition(ch->localPosition());
        n->SetLocalRotation(ch->localRotation());
        n->SetLocalScale(ch->localScale());
        table.emplace(ch->Id(), n);
        CopyTree(*ch, *n, tablePtr);
    }
}

void GameObject::AddComponentCopy(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
}

void GameObject::SetActiveSelfQuiet(bool active) {
    activeSelf_ = active;
}

void Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (!object->scene()) {
        Log::Warn(kTag, "templates are not destroyed: " + object->name);
        return;
    }
    object->scene()->QueueDestroy(object, delaySeconds);
}

void Destroy(Component* component) {
    if (!component || !component->gameObject() || !component->gameObject()->scene()) return;
    component->gameObject()->scene()->QueueDestroy(component);
}

} // namespace pf
