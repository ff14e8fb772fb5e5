#pragma once
// How the parts of a scene that decide what is drawn tell the scene they
// changed: each drawn component holds a mark bound to its scene's change
// count (Scene::changes()) and moves it on from every setter and every
// non-const accessor of its state. A component not (yet) on a node is
// unbound and counts nothing.
//
// A copy of a component is not bound anywhere; assigning one component to
// another keeps the target's binding and counts as a change of it.
#include <cstdint>

namespace Engine {

class ChangeMark {
public:
    ChangeMark() = default;
    ChangeMark(const ChangeMark&) {}
    ChangeMark& operator=(const ChangeMark&) {
        (*this)();
        return *this;
    }

    void bind(std::uint64_t* count) { count_ = count; }
    void operator()() const {
        if (count_) ++*count_;
    }

private:
    std::uint64_t* count_ = nullptr;
};

}  // namespace Engine
