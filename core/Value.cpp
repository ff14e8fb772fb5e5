/*
 * Reads a dynamic value as a concrete type, compares two values by identity and recycles text
 * storage. Numeric reads convert among int, float and double, while the other reads go through
 * ref() and demand the exact type. Both routes end in typeError, which throws, when the kind does
 * not fit.
 */
#include "core/Value.hpp"

namespace {

// Indexed by the numeric value of Kind, so the order must follow the enumerators and a new kind
// needs its name here.
const char* const kKindNames[] = {"empty", "int",   "float", "double", "bool",  "text",  "list",
                                  "record", "table", "point", "array",  "edata", "object"};

}  // namespace

const char* Value::kindName(Kind k) { return kKindNames[static_cast<int>(k)]; }

void Value::typeError(const char* wanted) const {
    throw ValueTypeError(std::string("value holds ") + kindName(kind()) + ", read as " + wanted);
}

// The reference points into v_ itself, so it is good only while this value lives and keeps the
// same alternative.
template <class T>
const T& Value::ref(const char* wanted) const {
    if (const T* p = std::get_if<T>(&v_)) return *p;
    typeError(wanted);
}

// Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. A bool or a numeric text is not
// converted but throws.
int Value::asInt() const {
    switch (kind()) {
        case Kind::Int: return std::get<int>(v_);
        case Kind::Float: return static_cast<int>(std::get<float>(v_));
        case Kind::Double: return static_cast<int>(std::get<double>(v_));
        default: typeError("int");
    }
}

float Value::asFloat() const {
    switch (kind()) {
        case Kind::Int: return static_cast<float>(std::get<int>(v_));
        case Kind::Float: return std::get<float>(v_);
        case Kind::Double: return static_cast<float>(std::get<double>(v_));
        default: typeError("float");
    }
}

double Value::asDouble() const {
    switch (kind()) {
        case Kind::Int: return std::get<int>(v_);
        case Kind::Float: return std::get<float>(v_);
        case Kind::Double: return std::get<double>(v_);
        default: typeError("double");
    }
}

bool Value::asBool() const { return ref<bool>("bool"); }
const std::string& Value::asText() const { return ref<std::string>("text"); }
const ValueListRef& Value::asList() const { return ref<ValueListRef>("list"); }
const DynamicObjectRef& Value::asRecord() const { return ref<DynamicObjectRef>("record"); }
const HashtableRef& Value::asTable() const { return ref<HashtableRef>("table"); }
const PointRef& Value::asPoint() const { return ref<PointRef>("point"); }
const ArrayRef& Value::asArray() const { return ref<ArrayRef>("array"); }
const EDataRef& Value::asEData() const { return ref<EDataRef>("edata"); }

// Text is compared by content, the shared kinds by their references: two separately made points at
// (1, 2) are not identical, while two holders of one point are. The kinds must match first,
// because std::get throws on the wrong alternative.
bool Value::identical(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Text: return std::get<std::string>(a.v_) == std::get<std::string>(b.v_);
        case Kind::List: return std::get<ValueListRef>(a.v_) == std::get<ValueListRef>(b.v_);
        case Kind::Record: return std::get<DynamicObjectRef>(a.v_) == std::get<DynamicObjectRef>(b.v_);
        case Kind::Table: return std::get<HashtableRef>(a.v_) == std::get<HashtableRef>(b.v_);
        case Kind::Point: return std::get<PointRef>(a.v_) == std::get<PointRef>(b.v_);
        case Kind::Array: return std::get<ArrayRef>(a.v_) == std::get<ArrayRef>(b.v_);
        case Kind::EventData: return std::get<EDataRef>(a.v_) == std::get<EDataRef>(b.v_);
        case Kind::Object: {
            const ObjectId ia = std::get<ObjectRef>(a.v_).id;
            // Compares ids without resolving them, so two references to one destroyed object still
            // match, whereas two null references do not.
            return !ia.isNull() && ia == std::get<ObjectRef>(b.v_).id;
        }
        default: return false;  // empty and boxed scalars have no identity
    }
}

// Call only while v_ holds text, since a throwing std::get would end the program in this noexcept
// function. A string that the stash declines, such as one with capacity above 256, keeps its
// storage and frees it in the usual way.
void Value::releaseText() noexcept { Recycler::LongStrings::give(std::move(std::get<std::string>(v_))); }
