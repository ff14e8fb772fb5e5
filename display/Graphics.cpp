/*
 * Draws lines in one of two ways, chosen by _groupGraphics: as one polyline that grows by a point
 * per lineTo, or as separate GraphicsLine children, one per segment. Both start in lineTo, which
 * turns its input into engine units first; drawCircle is a run of lineTo calls. lineStyle stores
 * the style that the polyline or new segments take. clear empties the drawing but keeps the
 * renderer or the segments, which go to a pool that lineTo draws on before it makes more.
 */
#include "display/Graphics.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/GraphicsLine.hpp"
#include "display/LineStyle.hpp"
#include "display/ParaReader.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display {

using Utils::Log;

namespace {

// Stage design coordinates to engine units.
float engineX(float x) { return CoordinateSystem::getRealPos(CoordinateSystem::FlashXToEngineX(x)); }
float engineY(float y) { return CoordinateSystem::getRealPos(CoordinateSystem::FlashYToEngineY(y)); }

}  // namespace

Graphics& Graphics::Create(Engine::Scene& scene) {
    const std::string name(TEMPLATE_NAME);
    // Looked up first, so a missing template costs only a warning. Every path ends with a usable
    // Graphics, at worst a bare one.
    if (!scene.templates().find(name)) {
        Log::warning("Graphics: no \"" + name + "\" template; a bare Graphics is used");
    } else if (Engine::Node* copy = scene.instantiate(name)) {
        if (Graphics* g = copy->behaviour<Graphics>()) return *g;
        Log::error("Graphics: the \"" + name + "\" template has no Graphics; a bare one is used");
        // Without its Graphics the copy is of no use, and it would stay in the scene beside the
        // bare one.
        scene.destroy(*copy);
    }
    return scene.createNode(name).addBehaviour<Graphics>();
}

void Graphics::onBind(const Hashtable& fields) {
    DisplayObjectContainer::onBind(fields);
    Para::read(&fields, "Graphics", "lineRenderer_link", lineRenderer_link);
    Para::read(&fields, "Graphics", "GraphicsLine_link", GraphicsLine_link);
}

Engine::LineRenderer* Graphics::lineRenderer() const { return LineStyle::find(lineRendererNode_); }

void Graphics::lineStyle(Engine::Color color, GraphicsLineType glineType, float thickness, float alpha,
                         std::string_view sortName, int sortId) {
    lineType = glineType;
    if (!std::isfinite(alpha)) {
        Log::error("Graphics: line alpha is not a number; " + std::to_string(linecolor.a) + " kept");
        // A bad alpha falls back to the current one, so the rest of the style still takes effect.
        alpha = linecolor.a;
    }
    // The alpha argument replaces color.a, which is not used.
    linecolor = {color.r, color.g, color.b, alpha};
    linethickness = LineStyle::checkedThickness(thickness, linethickness, "Graphics");
    linesortinglayername = sortName;
    linesortingorder = sortId;
    // The polyline takes the style at once. In group mode the values wait here until
    // DrawGraphicsLine makes a segment.
    if (!_groupGraphics) CreatRenderer();
}

void Graphics::LineSort(std::string_view sortName, int sortId) {
    // Only stored: it reaches the screen with the next CreatRenderer call or the next new segment.
    linesortinglayername = sortName;
    linesortingorder = sortId;
}

void Graphics::CreatRenderer() {
    if (display_mc_deleted) return;
    LineStyle::apply(lineRendererNode_, node(),
                     {lineType, lineRenderer_link, linethickness, linecolor, linesortinglayername, linesortingorder},
                     "Graphics");
}

void Graphics::lineTo(float PosX, float PosY, bool WorldAxes, bool EngineAxes) {
    if (display_mc_deleted) return;
    // A single NaN or infinite point would spoil the line, so it is dropped and the next good
    // point joins on to the last good one.
    if (!std::isfinite(PosX) || !std::isfinite(PosY)) {
        Log::error("Graphics.lineTo: (" + std::to_string(PosX) + ", " + std::to_string(PosY) +
                   ") is not a point; skipped");
        return;
    }
    float x = PosX;
    float y = PosY;
    // Up to two conversions: local to stage, then stage to engine units. WorldAxes skips the
    // first, EngineAxes skips both.
    if (!WorldAxes && !EngineAxes) {
        x = localXToGlobalX(x);
        y = localYToGlobalY(y);
    }
    if (!EngineAxes) {
        x = engineX(x);
        y = engineY(y);
    }
    const Engine::Vec3 point{x, y, -1};

    if (_groupGraphics) {
        // The first point only marks where the path starts, so four calls draw three segments.
        if (GroupBeginIsZero) {
            GroupBeginPostion = point;
            GroupBeginIsZero = false;
            return;
        }
        GraphicsLine* line = GetGraphicsLineFromPool();
        if (!line) line = DrawGraphicsLine();
        if (!line) return;
        line->DrawLine(GroupBeginPostion, point);
        const Value drawn(line);
        // clear() and Dispose() find the drawn segments through this list, and the test keeps a
        // segment from being listed twice.
        if (!GroupLineArrs.Contains(drawn)) GroupLineArrs.Add(drawn);
        // The next segment starts where this one ended.
        GroupBeginPostion = point;
        return;
    }

    // The renderer is made on demand, so lineTo works without an earlier lineStyle call. If there
    // is still none, the point is dropped and lineCount stays as it was.
    if (!lineRenderer()) CreatRenderer();
    Engine::LineRenderer* polyline = lineRenderer();
    if (!polyline) return;
    ++lineCount;
    // The count must grow before the point is set: with lineCount now 3, the new point has index
    // 2.
    polyline->setPointCount(static_cast<std::size_t>(lineCount));
    polyline->setPoint(static_cast<std::size_t>(lineCount - 1), {point.x, point.y});
}

// The points join on to the current path, so without a clear() first, a line runs from the last
// point to the circle.
void Graphics::drawCircle(float x, float y, float radius, bool EngineAxes) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) {
        Log::error("Graphics.drawCircle: centre (" + std::to_string(x) + ", " + std::to_string(y) + ") or radius " +
                   std::to_string(radius) + " is not a number; skipped");
        return;
    }
    // Centre and radius are converted once here, and lineTo is then told that the points are
    // already in engine units.
    if (!EngineAxes) {
        x = engineX(x);
        y = engineY(y);
        radius = CoordinateSystem::getRealPos(radius);
    }
    for (int i = 0;; ++i) {
        // Multiplied from the index rather than summed, so rounding errors do not build up around
        // the circle.
        const float a = CIRCLE_STEP * static_cast<float>(i);
        if (!(a < CIRCLE_END)) break;
        lineTo(x + radius * std::cos(a), y + radius * std::sin(a), true, true);
    }
    // Closes the ring at angle 0, exactly where the loop began.
    lineTo(x + radius, y, true, true);
}

void Graphics::clear() {
    if (!_groupGraphics) {
        lineCount = 0;
        if (Engine::LineRenderer* polyline = lineRenderer()) polyline->setPointCount(0);
        return;
    }
    // Forgets the last point, so the next lineTo starts a new path instead of joining on to the
    // cleared one.
    GroupBeginIsZero = true;
    GroupBeginPostion = {};
    for (const Value& v : GroupLineArrs.My) {
        if (auto* line = v.asObject<GraphicsLine>()) {
            line->clear();
            AddGraphicsLineToPool(line);
        }
    }
    GroupLineArrs.My.clear();
}

GraphicsLine* Graphics::GetGraphicsLineFromPool() {
    while (GroupLinePool.Count() > 0) {
        // A segment disposed meanwhile reads as null and is dropped.
        if (auto* line = GroupLinePool.pop().asObject<GraphicsLine>()) return line;
    }
    return nullptr;
}

void Graphics::AddGraphicsLineToPool(GraphicsLine* line) {
    if (!line || line->deleted()) return;
    const Value pooled(line);
    // A segment pooled twice would be handed out twice, and its second use would move the first
    // line.
    if (!GroupLinePool.Contains(pooled)) GroupLinePool.Add(pooled);
}

GraphicsLine* Graphics::DrawGraphicsLine() {
    if (display_mc_deleted) return nullptr;
    Engine::Scene& scene = node().scene();
    GraphicsLine* line = nullptr;
    if (GraphicsLine_link.empty()) {
        Log::error("Graphics: no segment template; a bare GraphicsLine is used");
    } else if (Engine::Node* copy = scene.instantiate(GraphicsLine_link)) {
        line = copy->behaviour<GraphicsLine>();
        if (!line) {
            Log::error("Graphics: segment template \"" + GraphicsLine_link + "\" has no GraphicsLine; a bare one is used");
            scene.destroy(*copy);
        }
    } else {
        Log::error("Graphics: segment template \"" + GraphicsLine_link + "\" cannot be copied; a bare GraphicsLine is "
                                                                         "used");
    }
    if (!line) line = &scene.createNode("GraphicsLine").addBehaviour<GraphicsLine>();
    // A segment's own link wins; only an empty one takes over this object's.
    if (line->lineRenderer_link.empty()) line->lineRenderer_link = lineRenderer_link;
    // As a child the segment is owned by this container. If it is refused, nothing owns it, so it
    // is disposed here.
    if (!addChild(line, true)) {
        line->Dispose();
        return nullptr;
    }
    line->lineStyle(linecolor, lineType, linethickness, linesortinglayername, linesortingorder);
    return line;
}

void Graphics::Dispose() {
    if (display_mc_deleted) return;
    // Taken out first: a "removed" handler may draw again.
    ValueList drawn;
    ValueList pooled;
    drawn.swap(GroupLineArrs.My);
    pooled.swap(GroupLinePool.My);
    // The loop runs over the local lists, so a handler that changes the member lists cannot upset
    // it. Segments already gone read as null and are passed over.
    for (const ValueList* list : {&drawn, &pooled}) {
        for (const Value& v : *list) {
            if (auto* line = v.asObject<GraphicsLine>()) line->Dispose();
        }
    }
    lineRendererNode_.reset();
    // Comes last and disposes the children that are left, including segments a handler added
    // during the loop.
    DisplayObjectContainer::Dispose();
}

}  // namespace Tavolin::Core::Display
