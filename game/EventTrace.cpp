/*
 * Turns game events into JSON text by appending to one string. appendBody() writes the fixed
 * fields in a fixed order, taking the bubble from the payload, and appendValue() walks the payload
 * record recursively. write() wraps that body into a complete line for its stream, while toTrace()
 * hands it to the scene's trace. What has no value is written as null, so the same keys appear in
 * each line.
 */
#include "game/EventTrace.hpp"

#include "core/DynamicObject.hpp"
#include "core/EData.hpp"
#include "core/Hashtable.hpp"
#include "engine/Trace.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"

using Engine::Trace;

namespace {

// The launcher's bubble is tested first, since it sits in no slot and slotOf() would not find it.
// A slot in row 2, column 5 becomes {"row":2,"col":5}; a null pointer, another kind of object or a
// missing logic ends as null.
void appendBubble(std::string& out, const GameLogic* logic, const Object* o) {
    const auto* b = dynamic_cast<const Bubble*>(o);
    if (b && logic) {
        if (b == logic->currentBubble()) {
            out += "\"shot\"";
            return;
        }
        if (auto slot = logic->slotOf(b)) {
            out += "{\"row\":" + std::to_string(slot->first) + ",\"col\":" + std::to_string(slot->second) + "}";
            return;
        }
    }
    out += "null";
}

// Lists, records, tables and nested event data call this again for their contents, so a payload
// must not contain itself.
void appendValue(std::string& out, const GameLogic* logic, const Value& v) {
    using K = Value::Kind;
    switch (v.kind()) {
        case K::Empty: out += "null"; break;
        case K::Int: out += std::to_string(v.asInt()); break;
        // The flag tells the two widths apart: true goes with values held as float, here and for
        // point coordinates, and false with double.
        case K::Float: Trace::appendFloat(out, v.asFloat(), true); break;
        case K::Double: Trace::appendFloat(out, v.asDouble(), false); break;
        case K::Bool: out += v.asBool() ? "true" : "false"; break;
        case K::Text: Trace::appendString(out, v.asText()); break;
        case K::Point: {
            out += '[';
            Trace::appendFloat(out, v.asPoint()->x(), true);
            out += ',';
            Trace::appendFloat(out, v.asPoint()->y(), true);
            out += ']';
            break;
        }
        case K::List: {
            out += '[';
            bool first = true;
            for (const Value& item : *v.asList()) {
                if (!first) out += ',';
                first = false;
                appendValue(out, logic, item);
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
                // JSON keys must be text, so a key of another kind is replaced by its position:
                // the third entry becomes "#2".
                Trace::appendString(out, key.is(K::Text) ? key.asText() : std::string("#") + std::to_string(i));
                out += ':';
                appendValue(out, logic, r.GetAt(i));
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
                Trace::appendString(out, key);
                out += ':';
                appendValue(out, logic, item);
            }
            out += '}';
            break;
        }
        case K::Object: appendBubble(out, logic, v.asObject()); break;
        // Only the record of nested event data is written; its sender is left out.
        case K::EventData: appendValue(out, logic, Value(v.asEData()->data())); break;
        case K::Array: out += "null"; break;
    }
}

}  // namespace

void EventTrace::appendBody(std::string& out, const GameLogic* logic, std::string_view name, const Value& data) {
    out += "\"e\":";
    Trace::appendString(out, name);

    // A bubble arrives either as the payload itself or as the sender of event data. With other
    // payloads, or a null sender, the pointer stays null, the cast yields null too, and the bubble
    // fields below are written as null.
    const Object* subject = nullptr;
    if (data.is(Value::Kind::Object)) subject = data.asObject();
    if (data.is(Value::Kind::EventData)) subject = data.asEData()->sender();
    const auto* b = dynamic_cast<const Bubble*>(subject);

    out += ",\"bubble\":";
    appendBubble(out, logic, b);
    out += ",\"type\":";
    // A bubble that was never enabled has an empty type, which is written as null instead of an
    // empty colour.
    if (b && !b->type().empty()) {
        Trace::appendString(out, b->type());
    } else {
        out += "null";
    }
    out += ",\"pos\":";
    if (b) {
        out += '[';
        Trace::appendFloat(out, b->pos().x(), true);
        out += ',';
        Trace::appendFloat(out, b->pos().y(), true);
        out += ']';
    } else {
        out += "null";
    }
    out += ",\"enabled\":";
    out += b ? (b->enabled() ? "true" : "false") : "null";
    out += ",\"data\":";
    if (data.is(Value::Kind::EventData)) {
        appendValue(out, logic, Value(data.asEData()->data()));
    } else {
        out += "null";
    }
}

void EventTrace::write(std::int64_t frame, std::string_view name, const Value& data) {
    // The member string keeps its storage between events, so later lines seldom allocate.
    std::string& out = line_;
    out.clear();
    out += "{\"t\":" + std::to_string(frame) + ",";
    appendBody(out, logic_, name, data);
    out += "}\n";
    out_ << out;
}

void EventTrace::toTrace(const Engine::Scene& scene, const GameLogic* logic, std::string_view name,
                         const Value& data) {
    Trace* trace = Trace::of(scene);
    // Leaves before any text is built, so a scene without a trace pays just for the lookup.
    if (!trace) return;
    std::string& body = trace->scratch();
    appendBody(body, logic, name, data);
    trace->writeBody(body);
}
