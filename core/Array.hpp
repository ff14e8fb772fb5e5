#pragma once
// A growable list of Values that grows on access: reading or writing past the
// end appends the default value one element at a time until the index exists.
// In its two-dimensional shape every element is itself a list (a row); rows
// never grow by access, only the columns of an existing row do.
//
// Out-of-range rows, negative indices and a (row, col) access on an element
// that is not a list throw std::out_of_range: a programming error reported
// clearly, never undefined behaviour.
#include <memory>

#include "core/Value.hpp"

namespace Tavolin::Core::Utils {

class Array {
public:
    // row >= 1, col >= 1: `row` rows of `col` copies of value; col == 0,
    // row >= 1: a flat list of `row` copies; otherwise empty. An empty value
    // means "none given": the default for growth is then integer 0.
    Array(int row = 0, int col = 0, Value value = {});

    bool check = true;
    Value defaultsvalue;
    ValueList My;

    int Count() const { return static_cast<int>(My.size()); }

    Value& at(int index);
    void set(int index, Value value);
    Value& at(int row, int col);
    void set(int row, int col, Value value);

    void Add(Value value) { My.push_back(std::move(value)); }
    bool Contains(const Value& value) const;
    // Removes and returns the last element; an empty value when there is none.
    Value pop();
    void checkArrayLength(ValueList& list, int index);
    void Dispose() { My.clear(); My.shrink_to_fit(); }
};

inline ArrayRef makeArray(int row = 0, int col = 0, Value value = {}) {
    return std::make_shared<Array>(row, col, std::move(value));
}

}  // namespace Tavolin::Core::Utils
