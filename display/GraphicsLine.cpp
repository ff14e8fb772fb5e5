/*
 * Draws one straight segment through a line held on a separate node and reached by a handle.
 * Styling stores the fields first, then CreateLineRenderer passes them to LineStyle::apply;
 * drawing on an existing line and clearing touch only the points, so a segment can be emptied and
 * redrawn without being styled again. After disposal, styling and drawing make no line.
 */
#include "display/GraphicsLine.hpp"

#include "display/LineStyle.hpp"
#include "display/ParaReader.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display {

void GraphicsLine::onBind(const Hashtable& fields) {
    DisplayObject::onBind(fields);
    Para::read(&fields, "GraphicsLine", "lineRenderer_link", lineRenderer_link);
}

Engine::LineRenderer* GraphicsLine::lineRenderer() const { return LineStyle::find(lineRendererNode_); }

void GraphicsLine::lineStyle(Engine::Color color, GraphicsLineType glineType, float thickness, std::string_view sortName,
                             int sortId) {
    lineType = glineType;
    linecolor = color;
    linethickness = LineStyle::checkedThickness(thickness, linethickness, "GraphicsLine");
    linesortinglayername = sortName;
    linesortingorder = sortId;
    CreateLineRenderer();
}

void GraphicsLine::CreateLineRenderer() {
    if (display_mc_deleted) return;
    LineStyle::apply(lineRendererNode_, node(),
                     {lineType, lineRenderer_link, linethickness, linecolor, linesortinglayername, linesortingorder},
                     "GraphicsLine");
}

void GraphicsLine::DrawLine(Engine::Vec3 beginPoint, Engine::Vec3 endPoint) {
    if (display_mc_deleted) return;
    Engine::LineRenderer* line = lineRenderer();
    // With no line yet, these defaults replace the stored colour, width and layer, so values
    // written straight to those fields before the first draw are lost; lineType and
    // linesortingorder are kept.
    if (!line) {
        linecolor = Engine::Color::white();
        linethickness = 0.02f;
        linesortinglayername.clear();
        CreateLineRenderer();
        line = lineRenderer();
    }
    // clear() leaves a count of 0, so the two points must exist again before they are set.
    line->setPointCount(2);
    line->setPoint(0, {beginPoint.x, beginPoint.y});
    line->setPoint(1, {endPoint.x, endPoint.y});
}

void GraphicsLine::clear() {
    if (Engine::LineRenderer* line = lineRenderer()) line->setPointCount(0);
}

void GraphicsLine::Dispose() {
    if (display_mc_deleted) return;
    if (Engine::Node* line = lineRendererNode_.get()) line->scene().destroy(*line);
    lineRendererNode_.reset();
    DisplayObject::Dispose();
}

}  // namespace Tavolin::Core::Display
