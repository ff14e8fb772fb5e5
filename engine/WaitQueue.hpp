#pragma once
// Cancellable waits of game time: a callback to run once the scene's game
// time reaches a due time. Due waits run after the frame's updates, earliest
// due first, ties in the order they were asked for. A wait asked for while
// the queue runs is first looked at in the next frame, so a zero wait that
// asks for another cannot spin.
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

using WaitId = std::uint64_t;  // 0: no wait

class WaitQueue {
public:
    WaitId add(double due, std::function<void()> callback);
    // False when the wait has already run, was cancelled, or never existed.
    bool cancel(WaitId id);
    void runDue(double now);
    std::size_t pending() const { return waits_.size(); }
    // The earliest due time of a pending wait; infinity when none is.
    double nextDue() const;

private:
    struct Wait {
        double due;
        WaitId id;
        std::function<void()> callback;
    };
    std::vector<Wait> waits_;  // sorted by (due, id)
    WaitId nextId_ = 1;
};

}  // namespace Engine
