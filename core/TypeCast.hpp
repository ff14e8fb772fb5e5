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
// table (a hash table of all pairs, made on its first cast); an answer
// that finds its few slots full takes the place of another.
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace TypeCast {

namespace detail {

// One address per (T, From): the pair's id in the table.
template <class T, class From>
struct PairKey {
    static constexpr char key = 0;
};

// The last answer of one pair on this thread: most call sites see one
// dynamic type again and again (a bubble, a page, a timer), so one compare
// answers them without the table's hashing.
struct LastAnswer {
    const std::type_info* type = nullptr;
    std::ptrdiff_t from = 0;
    std::ptrdiff_t to = 0;  // the target part, or -1: not a T
};
template <class T, class From>
inline thread_local constinit LastAnswer tLast{};

// The table's answer for this source part of an object (top: the whole
// object, from: the part's offset in it), or cast(source) when it has none
// yet; out of line (TypeCast.cpp), shared by every pair.
void* remembered(const void* pair, const std::type_info* type, char* top, std::ptrdiff_t from,
                 void* (*cast)(void* source)) noexcept;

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
        char* top = static_cast<char*>(dynamic_cast<void*>(src));
        const std::ptrdiff_t from = reinterpret_cast<char*>(src) - top;
        const std::type_info* type = &typeid(*src);
        detail::LastAnswer& last = detail::tLast<Target, Bare>;
        if (last.type == type && last.from == from) {
            return last.to < 0 ? nullptr : reinterpret_cast<Target*>(top + last.to);
        }
        void* found = detail::remembered(&detail::PairKey<Target, Bare>::key, type, top, from,
                                         [](void* source) -> void* { return dynamic_cast<Target*>(static_cast<Bare*>(source)); });
        last = {type, from, found ? static_cast<char*>(found) - top : -1};
        return static_cast<Target*>(found);
    }
}

}  // namespace TypeCast
