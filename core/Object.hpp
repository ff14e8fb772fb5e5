#pragma once
// Identity and liveness for every object that others may refer to beyond one
// call: event receivers, values that name an object, tween targets, pending
// completions.
//
// Each Object takes a slot in one process-wide slot map when it is built and
// gives it back when it is destroyed; the slot's generation then moves on, so
// an ObjectId (slot index + generation) of a destroyed object never resolves
// again, even when its slot and its address are reused. Handle<T> wraps an
// ObjectId and yields T* or null. Single-threaded by design: the whole game
// runs on the main thread.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/TypeCast.hpp"

class Object;

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no object

    constexpr bool isNull() const noexcept { return generation == 0; }
    friend constexpr bool operator==(ObjectId, ObjectId) noexcept = default;
};

class ObjectRegistry {
public:
    // The live object behind id, or null once it is gone. Inline: handles,
    // values and event handlers resolve thousands of times a frame. A null
    // id needs no test of its own: a slot's generation is never 0.
    static Object* resolve(ObjectId id) noexcept {
        if (id.index >= slotCount_) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static bool alive(ObjectId id) noexcept { return resolve(id) != nullptr; }
    // Number of objects alive now (for leak reports and tests).
    static std::size_t liveCount() noexcept;

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;  // generation of the current or next occupant; never 0
    };

private:
    friend class Object;
    static ObjectId acquire(Object* object);
    static void release(ObjectId id) noexcept;

    // The slot map's storage as resolve() reads it, set again whenever the
    // map grows (Object.cpp owns the map, which is never destroyed).
    static inline const Slot* slots_ = nullptr;
    static inline std::uint32_t slotCount_ = 0;
};

class Object {
public:
    Object() : objectId_(ObjectRegistry::acquire(this)) {}
    virtual ~Object() { ObjectRegistry::release(objectId_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId objectId() const noexcept { return objectId_; }

protected:
    // Gives the identity back before the memory goes: from now on every
    // handle, value and event handler naming this object reads as empty,
    // while code already holding a plain pointer may still finish its call.
    // For objects whose disposal precedes their destruction (display objects,
    // scene nodes). Idempotent; the destructor then releases nothing.
    void retireIdentity() noexcept { ObjectRegistry::release(objectId_); }

private:
    ObjectId objectId_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    // Through Object: a subclass may have a property of the same name.
    Handle(const T* object)  // NOLINT: implicit on purpose
        : id_(object ? static_cast<const Object*>(object)->objectId() : ObjectId{}) {}

    T* get() const noexcept {
        Object* o = ObjectRegistry::resolve(id_);
        if constexpr (std::is_same_v<T, Object>) {
            return o;
        } else {
            return TypeCast::to<T>(o);
        }
    }
    T* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    ObjectId id() const noexcept { return id_; }
    void reset() noexcept { id_ = {}; }

    friend bool operator==(const Handle& a, const Handle& b) noexcept { return a.id_ == b.id_; }

private:
    ObjectId id_{};
};
