#pragma once
#include "platform/core/Object.h"

#include <cstddef>

namespace pf {

/// Untyped part of a weak reference; what copy remapping and reflection work with.
class RefBase {
public:
    ObjectId id;
    constexpr RefBase() = default;
    explicit RefBase(ObjectId i) : id(i) {}
    Object* GetObject() const { return id.IsNone() ? nullptr : Object::Resolve(id); }
};

/// Weak reference to a scene object or component. Reads as none (nullptr) once the target is
/// destroyed, even if its memory slot is reused. Cheap to copy; check before use.
template <class T> class Ref : public RefBase {
public:
    constexpr Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}

    /// The target, or nullptr when unset or destroyed.
    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return id == o.id; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { id = {}; }
};

} // namespace pf
