#pragma once
// One two-point line: the segment a Graphics draws for each lineTo in group
// mode. The line itself is made by lineStyle, or by the first DrawLine
// (white, 0.02 engine units wide, no layer), on a node of its own under the
// segment's node (see LineStyle).
//
// Template field: "lineRenderer_link" (the line template's name, used for
// bitmap lines).
#include <string>
#include <string_view>

#include "display/DisplayObject.hpp"
#include "engine/Color.hpp"
#include "engine/Vector.hpp"

namespace Engine {
class LineRenderer;
}

namespace Tavolin::Core::Display {

class GraphicsLine : public DisplayObject {
public:
    explicit GraphicsLine(Engine::Node& node) : DisplayObject(node) {}

    // Stores the style, then makes or updates the line.
    void lineStyle(Engine::Color color, GraphicsLineType glineType, float thickness, std::string_view sortName = "",
                   int sortId = 0);
    // Makes the line if there is none yet, then gives it exactly the two
    // points (engine units; depth is the line node's).
    void DrawLine(Engine::Vec3 beginPoint, Engine::Vec3 endPoint);
    // The line keeps its style and loses its points.
    void clear();
    void CreateLineRenderer();

    // The line, or null before the first lineStyle or DrawLine.
    Engine::LineRenderer* lineRenderer() const;

    // Destroys the line's node, then the DisplayObject disposal.
    void Dispose();

    std::string lineRenderer_link;
    float linethickness = 0.02f;
    Engine::Color linecolor = Engine::Color::white();
    std::string linesortinglayername;
    int linesortingorder = 0;
    GraphicsLineType lineType = GraphicsLineType::graphicsbitmapLine;

protected:
    void onBind(const Hashtable& fields) override;
    void disposeOnEndOfLife() override { GraphicsLine::Dispose(); }

private:
    Handle<Engine::Node> lineRendererNode_;
};

}  // namespace Tavolin::Core::Display
