/*
 * Turns each event into one line of JSON and sends it to the stream. write builds the line in the
 * reused buffer line_, first the fields about the bubble concerned, then the payload through
 * appendValue, which calls itself for nested values. The append functions only add to the string
 * they are given. Bubbles are identified through the GameLogic given to setLogic; until one is
 * set, they come out as null.
 */
#include "tools/EventTrace.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/DynamicObject.hpp"
#include "core/EData.hpp"
#include "core/Hashtable.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"

void EventTrace::appendFloat(std::string& out, double v, bool single) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
    // Narrowing first gives the shortest text for the float itself: 0.1f prints as 0.1, not as
    // 0.10000000149011612. to_chars writes no terminator, so the end comes from res.ptr.
    auto res = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                      : std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void EventTrace::appendString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                // Where char is signed, bytes from 0x80 up would be negative and pass this test.
                // With the cast they are copied unchanged, which keeps UTF-8 text intact.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void EventTrace::appendBubble(std::string& out, const Object* o) const {
    const auto* b = dynamic_cast<const Bubble*>(o);
    if (b && logic_) {
        // The current bubble is tested before the grid, so it is reported as the shot even if it
        // also has a slot.
        if (b == logic_->currentBubble()) {
            out += "\"shot\"";
            return;
        }
        if (auto slot = logic_->slotOf(b)) {
            out += "{\"row\":" + std::to_string(slot->first) + ",\"col\":" + std::to_string(slot->second) + "}";
            return;
        }
    }
    out += "null";
}

// Recurses through lists, records and tables without a depth limit, so a payload must not contain
// itself.
void EventTrace::appendValue(std::string& out, const Value& v) const {
    using K = Value::Kind;
    switch (v.kind()) {
        case K::Empty: out += "null"; break;
        case K::Int: out += std::to_string(v.asInt()); break;
        case K::Float: appendFloat(out, v.asFloat(), true); break;
        case K::Double: appendFloat(out, v.asDouble(), false); break;
        case K::Bool: out += v.asBool() ? "true" : "false"; break;
        case K::Text: appendString(out, v.asText()); break;
        case K::Point: {
            out += '[';
            appendFloat(out, v.asPoint()->x(), true);
            out += ',';
            appendFloat(out, v.asPoint()->y(), true);
            out += ']';
            break;
        }
        case K::List: {
            out += '[';
            bool first = true;
            for (const Value& item : *v.asList()) {
                if (!first) out += ',';
                first = false;
                appendValue(out, item);
            }
            out += ']';
            break;
        }
        case K::Record: {
            const DynamicObject& r = *v.asRecord();
            out += '{';
            for (int i = 0; i < r.Count(); ++i) {
                if (i) out += ',';
                const Value key = r.KeyAt(i);
                // A key that is not text is replaced by its position, so such a key in third place
                // is written as "#2".
                appendString(out, key.is(K::Text) ? key.asText() : std::string("#") + std::to_string(i));
                out += ':';
                appendValue(out, r.GetAt(i));
            }
            out += '}';
            break;
        }
        case K::Table: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.asTable()->entries()) {
                if (!first) out += ',';
                first = false;
                appendString(out, key);
                out += ':';
                appendValue(out, item);
            }
            out += '}';
            break;
        }
        case K::Object: appendBubble(out, v.asObject()); break;
        // Nested event data is reduced to its payload; the sender is not written.
        case K::EventData: appendValue(out, Value(v.asEData()->data())); break;
        case K::Array: out += "null"; break;
    }
}

void EventTrace::write(std::int64_t frame, std::string_view name, const Value& data) {
    std::string& out = line_;
    // Clearing usually keeps the capacity, so later lines seldom need to allocate.
    out.clear();
    out += "{\"t\":" + std::to_string(frame) + ",\"e\":";
    appendString(out, name);

    const Object* subject = nullptr;
    // The bubble is either the data itself or the sender of the event data. With anything else the
    // cast below gives null, and bubble, type, pos and enabled are all written as null.
    if (data.is(Value::Kind::Object)) subject = data.asObject();
    if (data.is(Value::Kind::EventData)) subject = data.asEData()->sender();
    const auto* b = dynamic_cast<const Bubble*>(subject);

    out += ",\"bubble\":";
    appendBubble(out, b);
    out += ",\"type\":";
    if (b && !b->type().empty()) {
        appendString(out, b->type());
    } else {
        out += "null";
    }
    out += ",\"pos\":";
    if (b) {
        out += '[';
        appendFloat(out, b->pos().x(), true);
        out += ',';
        appendFloat(out, b->pos().y(), true);
        out += ']';
    } else {
        out += "null";
    }
    out += ",\"enabled\":";
    out += b ? (b->enabled() ? "true" : "false") : "null";
    out += ",\"data\":";
    // Only event data has a payload to show. A bare bubble is already described by the fields
    // above, and a plain number or text is written as null too.
    if (data.is(Value::Kind::EventData)) {
        appendValue(out, Value(data.asEData()->data()));
    } else {
        out += "null";
    }
    out += "}\n";
    out_ << out;
}
