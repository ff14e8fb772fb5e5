#pragma once
// The one dynamically typed value of the system: what records, arrays, event
// payloads and argument tables hold.
//
// Scalars and text are held by value. Lists, records, tables, points, arrays
// and event payloads are reference types: the Value holds a shared pointer,
// so every holder of the same Value sees changes made in place (the rules
// rely on this for records and points). Objects of the system (bubbles,
// display objects) are held by ObjectId and read back as T* or null once the
// object is gone, so a stored value never keeps a dead object reachable.
//
// Readers know what they expect: asX() on a value of another kind throws
// ValueTypeError, a programming error that must surface in tests rather than
// read garbage. Numbers convert among int, float and double.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Object.hpp"
#include "core/Point.hpp"
#include "core/Recycler.hpp"

class DynamicObject;
class Hashtable;
class EData;
class Value;
namespace Tavolin::Core::Utils {
class Array;
}

using ValueList = std::vector<Value>;
using ValueListRef = std::shared_ptr<ValueList>;
using DynamicObjectRef = std::shared_ptr<DynamicObject>;
using HashtableRef = std::shared_ptr<Hashtable>;
using EDataRef = std::shared_ptr<EData>;
using ArrayRef = std::shared_ptr<Tavolin::Core::Utils::Array>;
using Tavolin::Core::Utils::PointRef;

class ValueTypeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Value {
public:
    enum class Kind { Empty, Int, Float, Double, Bool, Text, List, Record, Table, Point, Array, EventData, Object };

    Value() = default;
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    // Texts too long for a string's own buffer take recycled storage, and
    // give it back when the value goes (core/Recycler.hpp).
    Value(std::string_view v) : v_(Recycler::recycledString(v)) {}
    Value(const char* v) : v_(Recycler::recycledString(v)) {}
    Value(ValueListRef v) : v_(std::move(v)) {}
    Value(DynamicObjectRef v) : v_(std::move(v)) {}
    Value(HashtableRef v) : v_(std::move(v)) {}
    Value(PointRef v) : v_(std::move(v)) {}
    Value(ArrayRef v) : v_(std::move(v)) {}
    Value(EDataRef v) : v_(std::move(v)) {}
    Value(const Object* o) : v_(ObjectRef{o ? o->objectId() : ObjectId{}}) {}
    Value(const Value& other) : v_(copyOf(other.v_)) {}
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& other) {
        if (this != &other) {
            giveBackText();
            v_ = copyOf(other.v_);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            giveBackText();
            v_ = std::move(other.v_);
        }
        return *this;
    }
    ~Value() { giveBackText(); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float || kind() == Kind::Double; }
    bool is(Kind k) const { return kind() == k; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    const std::string& asText() const;
    // The text, or null when the value holds something else: the inline
    // test for the key searches of records and tables.
    const std::string* textIf() const noexcept { return std::get_if<kTextIndex>(&v_); }
    const ValueListRef& asList() const;
    const DynamicObjectRef& asRecord() const;
    const HashtableRef& asTable() const;
    const PointRef& asPoint() const;
    const ArrayRef& asArray() const;
    const EDataRef& asEData() const;

    // The object this value names, or null when it is gone or of another type.
    template <class T = Object>
    T* asObject() const {
        if (kind() != Kind::Object) return nullptr;
        Object* o = ObjectRegistry::resolve(std::get<ObjectRef>(v_).id);
        if constexpr (std::is_same_v<T, Object>) {
            return o;
        } else {
            return TypeCast::to<T>(o);
        }
    }
    ObjectId objectId() const { return kind() == Kind::Object ? std::get<ObjectRef>(v_).id : ObjectId{}; }

    // Identity as record keys and Array.Contains see it: the same object,
    // record, list or point; texts by content (every text key is a named
    // constant). Boxed numbers and booleans are never identical to anything,
    // because each boxing makes a new object.
    static bool identical(const Value& a, const Value& b);

    static const char* kindName(Kind k);

private:
    struct ObjectRef {
        ObjectId id;
    };
    using Storage = std::variant<std::monostate, int, float, double, bool, std::string, ValueListRef, DynamicObjectRef,
                                 HashtableRef, PointRef, ArrayRef, EDataRef, ObjectRef>;

    [[noreturn]] void typeError(const char* wanted) const;
    // Inline only the tests: giving storage back is out of line (Value.cpp),
    // it would otherwise be copied into every place a value goes.
    static constexpr std::size_t kTextIndex = 5;  // std::string in Storage
    // A text too short for kept storage (one within the string's own
    // buffer) has nothing to give back.
    void giveBackText() noexcept {
        if (v_.index() == kTextIndex && std::get_if<kTextIndex>(&v_)->capacity() >= Recycler::LongStrings::kSmallest) {
            releaseText();
        }
    }
    static Storage copyOf(const Storage& s) {
        if (s.index() == kTextIndex) {
            return Storage(std::in_place_index<kTextIndex>, Recycler::recycledString(*std::get_if<kTextIndex>(&s)));
        }
        return s;
    }
    void releaseText() noexcept;
    template <class T>
    const T& ref(const char* wanted) const;

    Storage v_;
    static_assert(std::is_same_v<std::variant_alternative_t<kTextIndex, Storage>, std::string>);
};

// Shorthands for building shared values.
// Their blocks are recycled (core/Recycler.hpp).
inline ValueListRef makeList(ValueList items = {}) {
    return std::allocate_shared<ValueList>(Recycler::BlockAllocator<ValueList>(), std::move(items));
}
inline PointRef makePoint(float x, float y) {
    return std::allocate_shared<Tavolin::Core::Utils::Point>(Recycler::BlockAllocator<Tavolin::Core::Utils::Point>(), x, y);
}
inline PointRef makePoint(const Tavolin::Core::Utils::Point& p) {
    return std::allocate_shared<Tavolin::Core::Utils::Point>(Recycler::BlockAllocator<Tavolin::Core::Utils::Point>(), p);
}
