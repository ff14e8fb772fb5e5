/*
 * Backs a list, or a list of rows, whose element access can lengthen it. Both forms of at go
 * through checkArrayLength, which appends defaultsvalue while check is on, and then test the range
 * again for when it is off. Both forms of set write through at, so they grow and throw alike.
 */
#include "core/Array.hpp"

#include <stdexcept>
#include <string>

namespace Tavolin::Core::Utils {
namespace {

[[noreturn]] void outOfRange(const char* what, int index) {
    throw std::out_of_range(std::string("Array: ") + what + " " + std::to_string(index) + " is out of range");
}

}  // namespace

Array::Array(int row, int col, Value value) : defaultsvalue(value.isEmpty() ? Value(0) : value) {
    if (row >= 1 && col >= 1) {
        My.reserve(static_cast<std::size_t>(row));
        // makeList runs once per row, so each row has a list of its own to grow.
        for (int r = 0; r < row; ++r) {
            My.emplace_back(makeList(ValueList(static_cast<std::size_t>(col), value)));
        }
    } else if (col == 0 && row >= 1) {
        My.assign(static_cast<std::size_t>(row), value);
    }
}

void Array::checkArrayLength(ValueList& list, int index) {
    if (index < 0) outOfRange("index", index);
    // The size becomes an int before 1 is taken off, so an empty list gives -1. With 2 elements,
    // index 4 appends 3.
    while (check && index > static_cast<int>(list.size()) - 1) {
        list.push_back(defaultsvalue);
    }
}

Value& Array::at(int index) {
    checkArrayLength(My, index);
    if (index >= Count()) outOfRange("index", index);  // only when growth is off
    // Growth can move the elements, so this reference may not outlast a later access that grows
    // the list.
    return My[static_cast<std::size_t>(index)];
}

void Array::set(int index, Value value) { at(index) = std::move(value); }

Value& Array::at(int row, int col) {
    if (row < 0 || row >= Count()) outOfRange("row", row);
    Value& element = My[static_cast<std::size_t>(row)];
    // An element appended by at(index) is a copy of the default, so with a default of 0 it is
    // refused here as a row.
    if (!element.is(Value::Kind::List) || !element.asList()) {
        throw std::out_of_range("Array: row " + std::to_string(row) + " is not a list");
    }
    ValueList& list = *element.asList();
    checkArrayLength(list, col);
    if (col >= static_cast<int>(list.size())) outOfRange("column", col);
    return list[static_cast<std::size_t>(col)];
}

void Array::set(int row, int col, Value value) { at(row, col) = std::move(value); }

bool Array::Contains(const Value& value) const {
    for (const Value& v : My) {
        if (Value::identical(v, value)) return true;
    }
    return false;
}

Value Array::pop() {
    if (My.empty()) return {};
    Value last = std::move(My.back());
    My.pop_back();
    return last;
}

}  // namespace Tavolin::Core::Utils
