/*
 * Backs object identity with one growing slot vector and a stack of freed indices. Building an
 * Object acquires a slot, and retiring or destroying it releases the slot under a new generation.
 * resolve() in the header reads the same storage through slots_ and slotCount_.
 */
#include "core/Object.hpp"

#include <vector>

namespace {

using Slot = ObjectRegistry::Slot;

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Registry& registry() {
    // Never destroyed: objects with static storage may outlive any other static.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

std::size_t ObjectRegistry::liveCount() noexcept { return registry().live; }

ObjectId ObjectRegistry::acquire(Object* object) {
    Registry& r = registry();
    std::uint32_t index;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
        // push_back may have moved the storage, and resolve() would follow a dangling pointer
        // without this refresh.
        slots_ = r.slots.data();
        slotCount_ = static_cast<std::uint32_t>(r.slots.size());
    }
    Slot& s = r.slots[index];
    s.object = object;
    ++r.live;
    return ObjectId{index, s.generation};
}

void ObjectRegistry::release(ObjectId id) noexcept {
    Registry& r = registry();
    if (id.isNull() || id.index >= r.slots.size()) return;
    Slot& s = r.slots[id.index];
    // A repeated release stops here, so the index is not queued twice and later shared by two
    // objects.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // Skip 0 on wrap-around: generation 0 means "no object".
    s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
    --r.live;
    r.freeSlots.push_back(id.index);
}
