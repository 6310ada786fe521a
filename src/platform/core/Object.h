#pragma once
#include <cstddef>
#include <cstdint>

namespace pf {

/// Identity of an engine object: a slot index plus the slot's generation when the object took it.
/// A destroyed object's slot gets a new generation, so stale ids resolve to nothing.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; ///< 0 is never a live generation
    constexpr bool operator==(const ObjectId& o) const {
        return index == o.index && generation == o.generation;
    }
    constexpr bool IsNone() const { return generation == 0; }
};

struct ObjectIdHash {
    size_t operator()(const ObjectId& id) const {
        if constexpr (sizeof(size_t) >= sizeof(uint64_t)) {
            return size_t((uint64_t(id.index) << 32) ^ id.generation);
        } else {
            // A 32-bit size_t (wasm32, armv7) has no room for both halves: spread the index over
            // the word (Fibonacci hashing) so consecutive slots do not cancel against generations.
            return size_t(id.index * 0x9E3779B9u) ^ id.generation;
        }
    }
};

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
/// The slot table's entries, kept in step by Object's constructor and destructor, so that
/// resolving a weak reference (many times a frame) is an inline load and compare.
inline ObjectSlot* objectSlots = nullptr;
inline uint32_t objectSlotCount = 0;
} // namespace detail

/// Base of everything a weak reference can point at (scene objects and components).
class Object {
public:
    Object();
    Object(const Object&); ///< a copy is a new object with its own id
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return _id; }

    /// The live object with this id, or nullptr once it is destroyed.
    static Object* Resolve(ObjectId id) {
        if (id.index >= detail::objectSlotCount) return nullptr;
        const detail::ObjectSlot& s = detail::objectSlots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    /// Number of live objects (for leak checks in tests).
    static size_t LiveCount();

private:
    ObjectId _id;
};

} // namespace pf
