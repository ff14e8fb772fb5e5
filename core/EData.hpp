#pragma once
// The payload of the game's events: the object the event is about (empty for
// game-level events) and a record of named values. Fixed once built. The
// sender is held by identity, so a payload kept past its sender's death reads
// an empty sender instead of a dangling one.
#include <memory>

#include "core/DynamicObject.hpp"
#include "core/Object.hpp"
#include "core/Recycler.hpp"

class EData {
public:
    EData(DynamicObjectRef data, const Object* sender) : _sender(sender), _data(std::move(data)) {}

    Object* sender() const { return _sender.get(); }
    ObjectId senderId() const { return _sender.id(); }
    const DynamicObjectRef& data() const { return _data; }

private:
    Handle<Object> _sender;
    DynamicObjectRef _data;
};

inline EDataRef makeEData(DynamicObjectRef data, const Object* sender) {
    return std::allocate_shared<EData>(Recycler::BlockAllocator<EData>(), std::move(data), sender);
}
