#pragma once
// What Graphics and GraphicsLine share: making a line for a drawing object
// and giving it the object's width and colour.
//
// A line sits on a node of its own, a child of the drawing object's node.
// The node is made at the world origin (a template copy at its template's
// place) and keeps that world placement when it goes under the owner, so
// the line's points, local to its node, are the engine world points the
// drawing computes; after that the line moves, turns and scales with its
// owner.
//
// Kinds: a colour line is a fresh line with an additive material of the
// shader "Particles/Additive"; a bitmap line is a copy of the line template
// (a template name). A bitmap line whose template is missing, unknown or
// without a line is drawn as a colour line, with a log line.
#include <string_view>

#include "core/Object.hpp"
#include "display/DisplayObject.hpp"
#include "engine/Color.hpp"

namespace Engine {
class LineRenderer;
class Node;
}  // namespace Engine

namespace Tavolin::Core::Display::LineStyle {

inline constexpr std::string_view ADDITIVE_SHADER = "Particles/Additive";

struct Style {
    DisplayObject::GraphicsLineType type;
    std::string_view lineTemplate;
    float thickness;
    Engine::Color color;
    std::string_view layer;
    int order;
};

// The line of owner: when `line` names no live node, a new one is made
// under owner (the layer and order applied when the layer is not empty);
// then, in every case, both widths become the thickness and both colours
// the colour. `who` names the drawing class in log lines.
Engine::LineRenderer& apply(Handle<Engine::Node>& line, Engine::Node& owner, const Style& style, std::string_view who);

// The line renderer on the node `line` names, or null.
Engine::LineRenderer* find(const Handle<Engine::Node>& line);

// A thickness must be a number of zero or more: anything else is logged and
// the current value kept. Returns the thickness to use.
float checkedThickness(float thickness, float current, std::string_view who);

}  // namespace Tavolin::Core::Display::LineStyle
