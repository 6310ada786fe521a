#pragma once

namespace pf {

/// A component's link to its entry in the physics world. Copying a component (a template copy)
/// never copies the link: the copy registers itself when it is enabled.
template <class T> struct PhysicsSlot {
    T* p = nullptr;
    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace pf
