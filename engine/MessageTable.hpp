#pragma once
// Named messages: sendMessage(node, "Name", optional argument) runs, on each
// behaviour of the node, the handler registered under "Name" in that
// behaviour's class table; a behaviour without one ignores the message.
//
// Each class keeps one static table of (name, trampoline) entries that links
// to its base class's table. Lookup walks from the most derived table up and
// takes the first match, so a subclass entry hides a base entry of the same
// name. A table is built once, in the class's messages() override:
//
//   const MessageTable* Page::messages() const {
//       static const MessageEntry entries[] = {message<&Page::TimeOutBurst>("TimeOutBurst")};
//       static const MessageTable table{entries, Base::messages()};
//       return &table;
//   }
//
// A handler takes either nothing or `const Value&`; given no argument, the
// second kind receives an empty value, and the first kind ignores any
// argument it is sent.
#include <span>
#include <string_view>
#include <type_traits>

#include "core/Value.hpp"

namespace Engine {

class Behaviour;

struct MessageEntry {
    std::string_view name;
    void (*call)(Behaviour& receiver, const Value* argument);
};

struct MessageTable {
    std::span<const MessageEntry> entries;
    const MessageTable* base = nullptr;

    // The most derived entry of that name, or null.
    const MessageEntry* find(std::string_view name) const {
        for (const MessageTable* t = this; t; t = t->base) {
            for (const MessageEntry& e : t->entries) {
                if (e.name == name) return &e;
            }
        }
        return nullptr;
    }
};

namespace detail {
template <class M>
struct MemberOf;
template <class R, class C, class... A>
struct MemberOf<R (C::*)(A...)> {
    using type = C;
};
}  // namespace detail

template <auto Method>
constexpr MessageEntry message(std::string_view name) {
    using T = typename detail::MemberOf<decltype(Method)>::type;
    static_assert(std::is_base_of_v<Behaviour, T>, "message receivers are behaviours");
    MessageEntry e{name, nullptr};
    if constexpr (std::is_invocable_v<decltype(Method), T&, const Value&>) {
        e.call = [](Behaviour& b, const Value* arg) {
            static const Value none;
            (static_cast<T&>(b).*Method)(arg ? *arg : none);
        };
    } else {
        e.call = [](Behaviour& b, const Value*) { (static_cast<T&>(b).*Method)(); };
    }
    return e;
}

}  // namespace Engine
