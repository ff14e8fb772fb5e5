/*
 * Gives a drawing object's line its renderer, width and colour. apply looks the line up through
 * the caller's handle, and only when that yields no renderer does makeLineNode build a node, which
 * the handle is then pointed at. A caller therefore keeps one handle per line and can call apply
 * again for each restyle without making more nodes.
 */
#include "display/LineStyle.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/Material.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display::LineStyle {

using Utils::Log;

namespace {

Engine::Node& makeLineNode(Engine::Node& owner, const Style& style, std::string_view who) {
    Engine::Scene& scene = owner.scene();
    Engine::Node* node = nullptr;
    if (style.type == DisplayObject::GraphicsLineType::graphicsbitmapLine) {
        const std::string name(style.lineTemplate);
        if (name.empty()) {
            Log::error(std::string(who) + ": no line template for a bitmap line; a colour line is drawn instead");
        } else if (!(node = scene.instantiate(name))) {
            Log::error(std::string(who) + ": line template \"" + name + "\" cannot be copied; a colour line is drawn "
                                          "instead");
        } else if (!node->lineRenderer()) {
            Log::error(std::string(who) + ": line template \"" + name + "\" has no line; a colour line is drawn instead");
            // The copy is already in the scene, so it is destroyed here; clearing the pointer then
            // sends control to the colour-line branch below.
            scene.destroy(*node);
            node = nullptr;
        }
    }
    if (!node) {
        node = &scene.createNode("line");
        Engine::LineRenderer& r = node->addLineRenderer();
        r.setMaterial(Engine::Material(std::string(ADDITIVE_SHADER)));
        r.blend = Engine::LineRenderer::Blend::Additive;
    }
    node->setParent(&owner);
    return *node;
}

}  // namespace

Engine::LineRenderer* find(const Handle<Engine::Node>& line) {
    Engine::Node* n = line.get();
    return n ? n->lineRenderer() : nullptr;
}

Engine::LineRenderer& apply(Handle<Engine::Node>& line, Engine::Node& owner, const Style& style, std::string_view who) {
    Engine::LineRenderer* r = find(line);
    if (!r) {
        Engine::Node& made = makeLineNode(owner, style, who);
        line = &made;
        r = made.lineRenderer();
        // Layer and order are set only on a new line; a later apply with another layer changes
        // just the width and colour.
        if (!style.layer.empty()) {
            r->setSortingLayerName(style.layer);
            r->setSortingOrder(style.order);
        }
    }
    r->startWidth = r->endWidth = style.thickness;
    r->startColor = r->endColor = style.color;
    return *r;
}

float checkedThickness(float thickness, float current, std::string_view who) {
    // isfinite turns away NaN and both infinities. Zero passes, so with 2 as the current value, -1
    // gives 2 and 0 gives 0.
    if (std::isfinite(thickness) && thickness >= 0) return thickness;
    Log::error(std::string(who) + ": line thickness " + std::to_string(thickness) + " is not a width; " +
               std::to_string(current) + " kept");
    return current;
}

}  // namespace Tavolin::Core::Display::LineStyle
