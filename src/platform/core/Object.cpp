#include "platform/core/Object.h"

#include <vector>

namespace pf {
namespace {

using Slot = detail::ObjectSlot;

// The slot table behind weak references. Single-threaded like the rest of the game.
struct ObjectTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    size_t live = 0;
};

// Never destroyed: templates held in other statics are freed at exit after this would be, and
// their objects still release their slots.
ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;
    return *table;
}

ObjectId Acquire(Object* o) {
    ObjectTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
        detail::objectSlots = t.slots.data();
        detail::objectSlotCount = uint32_t(t.slots.size());
    }
    Slot& s = t.slots[index];
    s.object = o;
    if (++s.generation == 0) s.generation = 1;
    ++t.live;
    return {index, s.generation};
}

} // namespace

Object::Object() : _id(Acquire(this)) {}
Object::Object(const Object&) : _id(Acquire(this)) {}

Object::~Object() {
    ObjectTable& t = Table();
    Slot& s = t.slots[_id.index];
    s.object = nullptr;
    // Retire the generation now so a stale id can never match the next tenant.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(_id.index);
    --t.live;
}

size_t Object::LiveCount() {
    return Table().live;
}

} // namespace pf
