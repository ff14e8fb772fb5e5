#pragma once
// Writes one JSON object per dispatched event:
//   {"t": frame, "e": name, "bubble": {"row", "col"} | "shot" | null,
//    "type": colour | null, "pos": [x, y] | null, "enabled": bool | null,
//    "data": the payload record (points as [x, y], bubbles as in "bubble") | null}
// Floats are written in their shortest exact form.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "core/Value.hpp"

class GameLogic;

class EventTrace {
public:
    explicit EventTrace(std::ostream& out) : out_(out) {}

    void setLogic(const GameLogic* logic) { logic_ = logic; }
    void write(std::int64_t frame, std::string_view name, const Value& data);

    static void appendFloat(std::string& out, double v, bool single);
    static void appendString(std::string& out, std::string_view s);

private:
    void appendValue(std::string& out, const Value& v) const;
    void appendBubble(std::string& out, const Object* o) const;

    std::ostream& out_;
    const GameLogic* logic_ = nullptr;
    std::string line_;
};
