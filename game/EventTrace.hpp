#pragma once
// The rules' events as JSON lines, one per event dispatched on the game's
// channel, in dispatch order. Two users, one format:
// - the simulator's trace (write): {"t": frame, "e": name, ...};
// - the game's trace (toTrace): the same fields after the game trace's
//   stamp {"f": frame, "t": game time, "e": name, ...}.
// The fields from "e" on:
//   "e": name, "bubble": {"row", "col"} | "shot" | null,
//   "type": colour | null, "pos": [x, y] | null, "enabled": bool | null,
//   "data": the payload record (points as [x, y], bubbles as in "bubble") | null
// Floats are written in their shortest exact form.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "core/Value.hpp"

class GameLogic;
namespace Engine {
class Scene;
}

class EventTrace {
public:
    explicit EventTrace(std::ostream& out) : out_(out) {}

    void setLogic(const GameLogic* logic) { logic_ = logic; }
    void write(std::int64_t frame, std::string_view name, const Value& data);

    // "e":name and the fields after it, as above; logic (may be null) names
    // the bubbles' slots.
    static void appendBody(std::string& out, const GameLogic* logic, std::string_view name, const Value& data);
    // The event as a line of the scene's game trace, when that trace is on.
    static void toTrace(const Engine::Scene& scene, const GameLogic* logic, std::string_view name, const Value& data);

private:
    std::ostream& out_;
    const GameLogic* logic_ = nullptr;
    std::string line_;
};
