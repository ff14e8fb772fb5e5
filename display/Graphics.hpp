#pragma once
// A small line-drawing surface in the manner of a vector display list: set a
// line style, add points with lineTo, draw circles, clear. A Sprite makes one
// on first use of its graphics.
//
// Two modes. Single (the default): one polyline, made on first use, that
// every lineTo extends by one vertex. Group (GroupGraphics true): the first
// lineTo after a clear only sets the start; every later one draws a separate
// two-point segment (GraphicsLine) from the previous point, taken from the
// pool of free segments or made from the segment template. clear() empties
// the drawn segments and gives them back to the pool, so a drawing redrawn
// every frame reuses its segments instead of making new ones.
//
// Points: lineTo takes a point local to this object in design units; with
// WorldAxes one in stage design coordinates; with EngineAxes one already in
// engine units (world). Ancestors' scale and turn are not taken into account.
//
// Style: lineStyle updates the polyline at once; in group mode it changes only
// the segments made afterwards (pooled segments keep the style they were
// made with). The line kinds and where lines live: see LineStyle.
//
// Template fields: "lineRenderer_link" (the line template's name, for
// bitmap lines), "GraphicsLine_link" (the segment template's name). A
// segment template without a link of its own uses this object's.
#include <string>
#include <string_view>

#include "core/Array.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "engine/Color.hpp"
#include "engine/Vector.hpp"

namespace Engine {
class LineRenderer;
class Scene;
}  // namespace Engine

namespace Tavolin::Core::Display {

class GraphicsLine;

class Graphics : public DisplayObjectContainer {
public:
    // The scene template a Sprite's graphics are copied from.
    static constexpr std::string_view TEMPLATE_NAME = "Graphics";
    static constexpr float CIRCLE_STEP = 0.1f;
    static constexpr float CIRCLE_END = 6.2831855f;

    explicit Graphics(Engine::Node& node) : DisplayObjectContainer(node) {}

    // A new copy of the "Graphics" template at the top level; without a
    // usable template, a bare Graphics on a new node (logged).
    static Graphics& Create(Engine::Scene& scene);

    // Stores the type, the colour with alpha as its alpha, the thickness,
    // the layer and the order; outside group mode then makes or updates the
    // polyline.
    void lineStyle(Engine::Color color, GraphicsLineType glineType = GraphicsLineType::graphicsbitmapLine,
                   float thickness = 0.02f, float alpha = 1, std::string_view sortName = "", int sortId = 0);
    // Stores the layer and order only.
    void LineSort(std::string_view sortName, int sortId);
    // A point that is not a number is logged and skipped.
    void lineTo(float PosX, float PosY, bool WorldAxes = false, bool EngineAxes = false);
    // Centre in stage design coordinates and radius in design units, or
    // both in engine units. 63 points round the circle and one closing it.
    void drawCircle(float x, float y, float radius, bool EngineAxes = false);
    void clear();

    bool GroupGraphics() const { return _groupGraphics; }
    void GroupGraphics(bool on) { _groupGraphics = on; }

    // Takes the last free segment out of the pool; null when none is free.
    GraphicsLine* GetGraphicsLineFromPool();
    // Adds the segment to the pool when it is not there yet.
    void AddGraphicsLineToPool(GraphicsLine* line);
    // A new segment from the template, added as a child at this object's
    // origin and given this object's style (its line made).
    GraphicsLine* DrawGraphicsLine();
    // Makes the polyline if there is none yet; sets its width and colour.
    void CreatRenderer();

    // The polyline of single mode, or null before its first use.
    Engine::LineRenderer* lineRenderer() const;

    // Disposes every drawn and every pooled segment, then the container.
    void Dispose();

    std::string lineRenderer_link;
    std::string GraphicsLine_link;
    GraphicsLineType lineType = GraphicsLineType::graphicsbitmapLine;
    float linethickness = 0.02f;
    Engine::Color linecolor = Engine::Color::white();
    std::string linesortinglayername;
    int linesortingorder = 0;
    int lineCount = 0;
    // Segments drawn since the last clear, and free segments (object values).
    Utils::Array GroupLineArrs;
    Utils::Array GroupLinePool;
    Engine::Vec3 GroupBeginPostion{};
    bool GroupBeginIsZero = true;

protected:
    void onBind(const Hashtable& fields) override;
    void disposeOnEndOfLife() override { Graphics::Dispose(); }

    bool _groupGraphics = false;

private:
    Handle<Engine::Node> lineRendererNode_;
};

}  // namespace Tavolin::Core::Display
