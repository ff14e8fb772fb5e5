#pragma once
// dynamic_cast with its answers remembered: the checked downcast that
// handles, values, node look-ups and event receivers make many times a frame.
//
// Why not dynamic_cast itself: with the Itanium C++ ABI as GCC builds it,
// type_info equality falls back to comparing the mangled names (strcmp), and
// a downcast in this system's hierarchies (an event dispatcher, a behaviour
// and an adapter interface under one display object) walks several bases,
// comparing names at each: some 500 instructions for one Handle<T>::get().
//
// What is remembered: for one source type From and target type T, the
// object's dynamic type (its type_info address, read from the vtable: an id,
// compared as a pointer) together with where the From part sits in the
// whole object, mapped to where the T part sits (or "not a T"). Both
// offsets are fixed for a dynamic type without virtual bases (this system
// has none), so the answer is dynamic_cast's. An object still being built
// or torn down reports the type of the part being built, for which the
// remembered answer is again dynamic_cast's. Each thread keeps its own
// table; a table that is full forgets its oldest entry.
#include <array>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace TypeCast {

namespace detail {

struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t from = 0;  // the source part, from the start of the whole object
    std::ptrdiff_t to = 0;    // the target part, from the start of the whole object
    bool isTarget = false;
};

template <class T, class From>
struct Table {
    static constexpr std::size_t kSize = 16;
    static inline thread_local std::array<Entry, kSize> entries{};
    static inline thread_local std::size_t next = 0;
};

}  // namespace detail

// dynamic_cast<T*>(p) for a polymorphic From without virtual bases.
template <class T, class From>
T* to(From* p) noexcept {
    static_assert(std::is_polymorphic_v<From>);
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
        return p;  // an upcast needs no check
    } else {
        if (!p) return nullptr;
        using Bare = std::remove_cv_t<From>;
        using Target = std::remove_cv_t<T>;
        Bare* src = const_cast<Bare*>(p);
        const std::type_info* type = &typeid(*src);
        char* top = static_cast<char*>(dynamic_cast<void*>(src));
        const std::ptrdiff_t from = reinterpret_cast<char*>(src) - top;
        auto& entries = detail::Table<Target, Bare>::entries;
        for (const detail::Entry& e : entries) {
            if (!e.type) break;
            if (e.type == type && e.from == from) {
                return e.isTarget ? reinterpret_cast<Target*>(top + e.to) : nullptr;
            }
        }
        Target* found = dynamic_cast<Target*>(src);
        std::size_t& next = detail::Table<Target, Bare>::next;
        entries[next] = {type, from, found ? reinterpret_cast<char*>(found) - top : 0, found != nullptr};
        next = (next + 1) % detail::Table<Target, Bare>::kSize;
        return found;
    }
}

}  // namespace TypeCast
