/*
 * Exercises how a sprite's Graphics turns drawing calls into lines, in two modes. In single mode
 * the points go into one polyline; in group mode the first point is only a start and each later
 * one draws a GraphicsLine segment from the point before. Clearing empties the polyline, or moves
 * the segments to a pool that later drawing takes from. The graphics and its lines are made on
 * demand from scene templates, so the fixture registers those before a test first draws. Results
 * are read from the nodes, the line's points and the captured log.
 */
#include "display/Graphics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "display/DisplayTypes.hpp"
#include "display/GraphicsLine.hpp"
#include "display/Sprite.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;
using Engine::LineRenderer;
using Engine::Vec2;
using Engine::Vec3;
using LineType = DisplayObject::GraphicsLineType;

namespace {

// Absolute tolerance in engine units. One design unit is 0.01 engine units, so this allows a
// thousandth of a design unit for the rounding of sums such as (110 - 240) / 100.
constexpr float kEps = 1e-5f;

// The node under owner that carries a line (the line of a Graphics or a
// GraphicsLine).
const Engine::Node* lineNode(const Engine::Node& owner) {
    for (const Engine::Node* c : owner.children()) {
        // A disposed node stays among the children until the next step(), so nodes already asked
        // to go are passed over.
        if (c->lineRenderer() && !c->destroyRequested()) return c;
    }
    return nullptr;
}

// Where the line's points are in the world, as a backend draws them.
std::vector<Vec2> worldPoints(const Engine::Node& node) {
    std::vector<Vec2> out;
    // The points are stored relative to the line's node, so only the world matrix shows where a
    // parent's move has taken them.
    const Engine::Affine2D m = node.worldMatrix();
    for (const Vec2 p : node.lineRenderer()->points()) out.push_back(m.apply(p));
    return out;
}

// Compares x and y apart, within kEps. A failure is reported at these two lines and not at the
// caller's, so look at the printed values to tell which point was wrong.
void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
}

// A stage with a sprite at design (100, 200) and the templates the line
// graphics come with: "Graphics" (links to "Rope" and "Segment"), the line
// template "Rope" (a textured line on layer "effects", order 7) and the
// segment template "Segment".
class Lines : public DisplayFixture {
protected:
    Lines() {
        // The templates below name their behaviours by string, so the types have to be registered
        // before one of them is instantiated.
        registerDisplayTypes(scene().behaviourTypes());
        Engine::TemplateNode rope;
        rope.name = "Rope";
        LineRenderer& r = rope.line.emplace();
        r.setTexture("rope");
        r.setSortingLayerName("effects");
        r.setSortingOrder(7);
        scene().templates().add("Rope", rope);

        Engine::TemplateNode segment;
        segment.name = "Segment";
        // The segment template has no line of its own, only the behaviour; a segment's line comes
        // from the line template of its graphics. A fallback test further down relies on this and
        // names "Segment" as a line template.
        segment.behaviours.push_back({"GraphicsLine", {}, {}});
        scene().templates().add("Segment", segment);

        Engine::TemplateNode graphics;
        graphics.name = "Graphics";
        Hashtable fields;
        fields.Set("lineRenderer_link", Value("Rope"));
        fields.Set("GraphicsLine_link", Value("Segment"));
        graphics.behaviours.push_back({"Graphics", fields, {}});
        scene().templates().add("Graphics", graphics);

        sprite = &make<Sprite>("sprite");
        stage->addChild(sprite, true);
        // Design (100, 200) is engine (-1.4, 2): x is (100 - 240) / 100 and y is (400 - 200) /
        // 100, with y turned upwards. The expected points in these tests build on this origin.
        sprite->SetFlashPostion(100, 200);
    }

    // The first call makes the graphics and later calls return the same one. The constructor does
    // not call it, so a test can still change the templates before its first g().
    Graphics& g() { return *sprite->graphics(); }
    Graphics& group() {
        // The mode stays on once set, so tests call group() for the first drawing and plain g()
        // after that.
        g().GroupGraphics(true);
        return g();
    }
    // The segments a Graphics holds as children, drawn or pooled.
    int segments() { return g().numChildren(); }

    Sprite* sprite = nullptr;
};

// --- the sprite's graphics ---------------------------------------------------

TEST_F(Lines, ASpriteMakesItsGraphicsOnceFromTheTemplate) {
    // Two calls must give one pointer and one child; a second Graphics would show in
    // numChildren().
    Graphics* first = sprite->graphics();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sprite->graphics(), first);
    EXPECT_EQ(first->parent(), sprite);
    EXPECT_EQ(sprite->numChildren(), 1);
    EXPECT_FLOAT_EQ(first->worldX(), 100);
    EXPECT_FLOAT_EQ(first->worldY(), 200);
    EXPECT_EQ(first->lineRenderer_link, "Rope");
    EXPECT_EQ(first->GraphicsLine_link, "Segment");
    EXPECT_EQ(first->lineRenderer(), nullptr);  // nothing drawn yet
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Lines, DisposingTheSpriteDisposesItsGraphicsAndLines) {
    Graphics& graphics = g();
    // One point is enough to make the line's node, so the count taken below covers sprite,
    // graphics and line.
    graphics.lineTo(0, 0);
    const Handle<Graphics> h(&graphics);
    const std::size_t before = scene().nodeCount();
    sprite->Dispose();
    // Handles read as empty as soon as Dispose() returns, while the nodes still count until step()
    // ends the frame. Hence the handle is checked before the step and the node count after it.
    EXPECT_FALSE(h);
    EXPECT_EQ(sprite->graphics(), nullptr);
    step();
    EXPECT_EQ(scene().nodeCount(), before - 3);  // sprite, graphics, line
}

TEST_F(Lines, WithoutATemplateASpriteGetsABareGraphics) {
    Engine::Scene& s = scene();
    // Adding under a name already in use replaces the fixture's template. It works here because
    // the graphics has not been asked for yet.
    s.templates().add("Graphics", Engine::TemplateNode{});  // a template without the behaviour
    Graphics* graphics = sprite->graphics();
    ASSERT_NE(graphics, nullptr);
    EXPECT_TRUE(log.has("Graphics: the \"Graphics\" template has no Graphics; a bare one is used"));
    EXPECT_TRUE(graphics->lineRenderer_link.empty());
    graphics->lineTo(0, 0);  // a bitmap line without a template: drawn in plain colour
    EXPECT_TRUE(log.has("Graphics: no line template for a bitmap line; a colour line is drawn instead"));
    ASSERT_NE(graphics->lineRenderer(), nullptr);
    // A fresh graphics draws bitmap lines by default. With no template link it falls back to a
    // colour line, which the additive blend gives away.
    EXPECT_EQ(graphics->lineRenderer()->blend, LineRenderer::Blend::Additive);
}

// --- single mode -----------------------------------------------------------

TEST_F(Lines, PointsAreLocalStageOrEngineByTheFlags) {
    // Each the same place: design (10, 20) inside the graphics at (100, 200),
    // i.e. stage (110, 220), i.e. engine (-1.3, 1.8).
    const struct {
        // The local point becomes stage (10 + 100, 20 + 200), then engine ((110 - 240) / 100, (400
        // - 220) / 100). The last row sets both flags and expects the coordinates unchanged: the
        // engine flag wins over the world flag.
        float x, y;
        bool world, engine;
    } cases[] = {
        {10, 20, false, false},
        {110, 220, true, false},
        {-1.3f, 1.8f, false, true},
        {-1.3f, 1.8f, true, true},
    };
    // The four calls go into one polyline. The count of 4 also shows that points at the same place
    // are kept and not merged.
    for (const auto& c : cases) g().lineTo(c.x, c.y, c.world, c.engine);
    const LineRenderer* line = g().lineRenderer();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->pointCount(), 4u);
    for (const Vec2 p : line->points()) expectNear(p, {-1.3f, 1.8f});
}

TEST_F(Lines, ThreePointsMakeOnePolylineThatClearEmptiesAndTheNextPointRestarts) {
    g().lineTo(0, 0);
    g().lineTo(50, 0);
    g().lineTo(50, 50);
    // lineCount counts points, not the stretches between them: three points make two stretches and
    // a count of 3.
    EXPECT_EQ(g().lineCount, 3);
    LineRenderer* line = g().lineRenderer();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->pointCount(), 3u);
    // Local (50, 50) is stage (150, 250), which gives (150 - 240) / 100 = -0.9 and (400 - 250) /
    // 100 = 1.5.
    expectNear(line->points()[2], {-0.9f, 1.5f});

    // Clearing takes the points out but leaves the LineRenderer in place, so the pointer taken
    // above stays usable.
    g().clear();
    EXPECT_EQ(g().lineCount, 0);
    EXPECT_EQ(line->pointCount(), 0u);

    // Counted after clear(), so an equal count below means that the restart made no node at all.
    const std::size_t nodes = scene().nodeCount();
    g().lineTo(10, 10);
    EXPECT_EQ(g().lineRenderer(), line);  // the same line, reused
    EXPECT_EQ(scene().nodeCount(), nodes);
    ASSERT_EQ(line->pointCount(), 1u);
    expectNear(line->points()[0], {-1.3f, 1.9f});
}

TEST_F(Lines, TheLineIsDrawnWhereThePointsWereAndMovesWithTheSprite) {
    g().lineTo(0, 0);
    g().lineTo(40, 0);
    // The points are stored in engine world units and must also come out there through the node's
    // matrix. That only holds if the line's node has no offset of its own in the world at the time
    // of drawing.
    const Engine::Node* n = lineNode(g().node());
    ASSERT_NE(n, nullptr);
    std::vector<Vec2> w = worldPoints(*n);
    ASSERT_EQ(w.size(), 2u);
    expectNear(w[0], {-1.4f, 2});
    expectNear(w[1], {-1.0f, 2});

    // A move of 50 design units to the right is 0.5 engine units, so both x values grow by 0.5 and
    // y stays. Nothing is redrawn: the line follows as a descendant of the sprite.
    sprite->SetFlashPostion(150, 200);
    w = worldPoints(*n);
    expectNear(w[0], {-0.9f, 2});
    expectNear(w[1], {-0.5f, 2});
}

// Layer and order go together: with an empty layer name the order 3 passed below is ignored as
// well. A colour line then keeps "Default" and 0, a bitmap line the "effects" and 7 of its
// template. With "ui" given, both kinds take "ui" and 3.
TEST_F(Lines, TheKindOfLineDecidesHowItIsMade) {
    const struct {
        LineType type;
        const char* layer;
        const char* texture;
        LineRenderer::Blend blend;
        const char* wantLayer;
        int wantOrder;
    } cases[] = {
        {LineType::graphicscolorLine, "", "", LineRenderer::Blend::Additive, "Default", 0},
        {LineType::graphicscolorLine, "ui", "", LineRenderer::Blend::Additive, "ui", 3},
        {LineType::graphicsbitmapLine, "", "rope", LineRenderer::Blend::Alpha, "effects", 7},
        {LineType::graphicsbitmapLine, "ui", "rope", LineRenderer::Blend::Alpha, "ui", 3},
    };
    for (const auto& c : cases) {
        // A new sprite per row, because layer and order are fixed when a line is made and a shared
        // graphics would keep those of the first row.
        auto& s = make<Sprite>("s");
        Graphics& graphics = *s.graphics();
        // In single mode the style alone makes the line, before any point is drawn. The separate
        // alpha ends up in the colour, {1, 0, 0, 1} with 0.5 giving {1, 0, 0, 0.5}, and the one
        // thickness serves both ends.
        graphics.lineStyle({1, 0, 0, 1}, c.type, 0.05f, 0.5f, c.layer, 3);
        const LineRenderer* line = graphics.lineRenderer();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->texture(), c.texture);
        EXPECT_EQ(line->blend, c.blend);
        if (c.type == LineType::graphicscolorLine) {
            EXPECT_EQ(line->material().name(), "Particles/Additive");
        }
        EXPECT_EQ(line->sortingLayerName(), c.wantLayer);
        EXPECT_EQ(line->sortingOrder(), c.wantOrder);
        EXPECT_FLOAT_EQ(line->startWidth, 0.05f);
        EXPECT_FLOAT_EQ(line->endWidth, 0.05f);
        EXPECT_EQ(line->startColor, (Engine::Color{1, 0, 0, 0.5f}));
        EXPECT_EQ(line->endColor, (Engine::Color{1, 0, 0, 0.5f}));
    }
}

// Width and colour can change on a line that already has points, and the points stay. Layer and
// order cannot: the second style asks for "top" and 9, but the line keeps "ui" and 1.
TEST_F(Lines, ALaterStyleUpdatesThePolylineInPlace) {
    g().lineStyle({1, 1, 1, 1}, LineType::graphicscolorLine, 0.02f, 1, "ui", 1);
    LineRenderer* line = g().lineRenderer();
    g().lineTo(0, 0);
    g().lineStyle({0, 1, 0, 1}, LineType::graphicsbitmapLine, 0.1f, 0.25f, "top", 9);
    EXPECT_EQ(g().lineRenderer(), line);
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    EXPECT_EQ(line->endColor, (Engine::Color{0, 1, 0, 0.25f}));
    EXPECT_EQ(line->sortingLayerName(), "ui");  // the layer is given when the line is made
    EXPECT_EQ(line->pointCount(), 1u);

    // LineSort changes the fields of the graphics while the existing line keeps order 1.
    g().LineSort("top", 2);  // stored only
    EXPECT_EQ(g().linesortinglayername, "top");
    EXPECT_EQ(g().linesortingorder, 2);
    EXPECT_EQ(line->sortingOrder(), 1);
}

TEST_F(Lines, ACircleIsSixtyThreePointsRoundAndOneClosingIt) {
    // Unlike lineTo, drawCircle takes its centre in stage coordinates without a flag. Read as
    // local to the sprite, the centre would land at stage (340, 600) instead of the middle.
    g().drawCircle(240, 400, 100);  // stage design: engine centre (0, 0), radius 1
    const LineRenderer* line = g().lineRenderer();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->pointCount(), 64u);
    expectNear(line->points()[0], {1, 0});
    expectNear(line->points()[10], {std::cos(1.0f), std::sin(1.0f)});
    expectNear(line->points()[62], {std::cos(6.2f), std::sin(6.2f)});
    expectNear(line->points()[63], {1, 0});

    g().clear();
    g().drawCircle(0.5f, -1, 0.25f, true);  // engine units as given
    // With engine units neither centre nor radius is converted: the first point is the centre plus
    // the radius along x, 0.5 + 0.25 = 0.75.
    expectNear(line->points()[0], {0.75f, -1});
}

// --- group mode ------------------------------------------------------------

TEST_F(Lines, InGroupModeTheFirstPointDrawsNothingAndEachNextOneASegment) {
    group().lineTo(0, 0);
    EXPECT_EQ(segments(), 0);
    // The flag turns false once a start is stored, which is how the next lineTo knows that it has
    // a point to draw from. The start is held as a Vec3 with z at -1.
    EXPECT_FALSE(g().GroupBeginIsZero);
    EXPECT_NEAR(g().GroupBeginPostion.z, -1, kEps);

    g().lineTo(40, 0);
    g().lineTo(40, 30);
    // Three points give two segments. The end of one segment becomes the start of the next, so
    // (-1.0, 2) appears in both rows of the table below.
    EXPECT_EQ(segments(), 2);
    EXPECT_EQ(g().GroupLineArrs.Count(), 2);
    EXPECT_EQ(g().lineRenderer(), nullptr);  // no polyline in group mode
    const struct {
        Vec2 from, to;
    } want[] = {{{-1.4f, 2}, {-1.0f, 2}}, {{-1.0f, 2}, {-1.0f, 1.7f}}};
    for (int i = 0; i < 2; ++i) {
        // The array holds general objects, so the segment is cast back and checked for null before
        // use.
        auto* segment = g().GroupLineArrs.at(i).asObject<GraphicsLine>();
        ASSERT_NE(segment, nullptr);
        const Engine::Node* n = lineNode(segment->node());
        ASSERT_NE(n, nullptr);
        const std::vector<Vec2> w = worldPoints(*n);
        ASSERT_EQ(w.size(), 2u);
        expectNear(w[0], want[i].from);
        expectNear(w[1], want[i].to);
        EXPECT_EQ(n->lineRenderer()->texture(), "rope");  // the graphics' line template
    }
}

TEST_F(Lines, ClearPoolsTheSegmentsAndTheNextDrawingReusesThem) {
    group().lineTo(0, 0);
    g().lineTo(10, 0);
    g().lineTo(20, 0);
    // Both segments are fetched before clear(), because clearing empties this array.
    auto* first = g().GroupLineArrs.at(0).asObject<GraphicsLine>();
    auto* second = g().GroupLineArrs.at(1).asObject<GraphicsLine>();

    g().clear();
    EXPECT_EQ(g().GroupLineArrs.Count(), 0);
    EXPECT_EQ(g().GroupLinePool.Count(), 2);
    // The start is reset along with the segments. Without that, the next lineTo would draw a
    // segment from the old end point, local (20, 0), instead of beginning a new figure.
    EXPECT_TRUE(g().GroupBeginIsZero);
    EXPECT_EQ(g().GroupBeginPostion, (Vec3{0, 0, 0}));
    EXPECT_EQ(first->lineRenderer()->pointCount(), 0u);
    EXPECT_EQ(second->lineRenderer()->pointCount(), 0u);

    // Pooled segments keep their nodes and are part of this count, so the sum at the end shows
    // only what was newly made.
    const std::size_t nodes = scene().nodeCount();
    g().lineTo(0, 0);  // the start only
    EXPECT_EQ(g().GroupLinePool.Count(), 2);
    g().lineTo(0, 10);
    EXPECT_EQ(g().GroupLinePool.Count(), 1);
    EXPECT_EQ(g().GroupLineArrs.Count(), 1);
    EXPECT_EQ(g().GroupLineArrs.at(0).asObject<GraphicsLine>(), second);  // the last pooled goes first
    EXPECT_EQ(second->lineRenderer()->pointCount(), 2u);
    g().lineTo(0, 20);
    // Four points need three segments: two come from the pool, taken from its end, and the third
    // has to be made.
    g().lineTo(0, 30);  // the pool is empty now: a new segment
    EXPECT_EQ(g().GroupLineArrs.Count(), 3);
    EXPECT_EQ(segments(), 3);
    EXPECT_EQ(scene().nodeCount(), nodes + 2);  // one segment and its line
}

TEST_F(Lines, InGroupModeAStyleReachesOnlyTheSegmentsMadeAfterIt) {
    group().lineStyle({1, 1, 1, 1}, LineType::graphicscolorLine, 0.02f);
    // In group mode a style is only stored; no polyline is made for it.
    EXPECT_EQ(g().lineRenderer(), nullptr);
    g().lineTo(0, 0);
    g().lineTo(10, 0);
    auto* old = g().GroupLineArrs.at(0).asObject<GraphicsLine>();
    g().lineStyle({1, 0, 0, 1}, LineType::graphicscolorLine, 0.08f);
    EXPECT_FLOAT_EQ(old->lineRenderer()->startWidth, 0.02f);

    g().lineTo(20, 0);  // a new segment: the new style
    auto* made = g().GroupLineArrs.at(1).asObject<GraphicsLine>();
    EXPECT_FLOAT_EQ(made->lineRenderer()->startWidth, 0.08f);
    EXPECT_EQ(made->lineRenderer()->startColor, (Engine::Color{1, 0, 0, 1}));

    g().clear();
    g().lineTo(0, 0);
    g().lineTo(0, 5);
    // The pool holds old, then made, and is emptied from its end: the point (0, 5) takes made and
    // (0, 9) takes old. Reuse does not restyle, so the widths stay 0.08 and 0.02 although the
    // current style is 0.08.
    g().lineTo(0, 9);  // both from the pool: each keeps its own style
    EXPECT_FLOAT_EQ(made->lineRenderer()->startWidth, 0.08f);
    EXPECT_FLOAT_EQ(old->lineRenderer()->startWidth, 0.02f);
}

TEST_F(Lines, ACircleInGroupModeIsSixtyThreeSegments) {
    group().drawCircle(240, 400, 50);
    // The circle's 64 points include the start, which draws nothing, so 63 segments remain. The
    // second circle needs as many and uses up the whole pool.
    EXPECT_EQ(g().GroupLineArrs.Count(), 63);
    EXPECT_EQ(segments(), 63);
    g().clear();
    g().drawCircle(100, 100, 20);
    EXPECT_EQ(segments(), 63);  // all reused
    EXPECT_EQ(g().GroupLinePool.Count(), 0);
}

TEST_F(Lines, ThePoolHoldsEachSegmentOnceAndDropsDisposedOnes) {
    Graphics& graphics = group();
    // An empty pool gives null and makes nothing; making a new segment is left to
    // DrawGraphicsLine.
    EXPECT_EQ(graphics.GetGraphicsLineFromPool(), nullptr);
    GraphicsLine* a = graphics.DrawGraphicsLine();
    GraphicsLine* b = graphics.DrawGraphicsLine();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent(), &graphics);
    graphics.AddGraphicsLineToPool(a);
    // A segment pooled twice would later be handed out for two places at once, and the second
    // drawing would overwrite the first. The repeated a and the null are therefore ignored,
    // leaving a and b.
    graphics.AddGraphicsLineToPool(a);
    graphics.AddGraphicsLineToPool(b);
    graphics.AddGraphicsLineToPool(nullptr);
    EXPECT_EQ(graphics.GroupLinePool.Count(), 2);

    b->Dispose();
    // The search starts at the end, meets the disposed b, drops it and goes on to a. That is why a
    // single call leaves the pool empty.
    EXPECT_EQ(graphics.GetGraphicsLineFromPool(), a);  // b is gone: skipped
    EXPECT_EQ(graphics.GroupLinePool.Count(), 0);
    EXPECT_EQ(graphics.GetGraphicsLineFromPool(), nullptr);
}

// Needs drawn and pooled segments at the same time. The first clear pools one; the next figure
// reuses it and makes a second; the next clear pools both; the last figure takes one back, leaving
// one drawn and one pooled.
TEST_F(Lines, DisposingTheGraphicsDisposesDrawnAndPooledSegments) {
    group().lineTo(0, 0);
    g().lineTo(10, 0);
    g().clear();
    g().lineTo(0, 0);
    g().lineTo(10, 0);
    g().lineTo(20, 0);  // one reused, one new: both drawn
    g().clear();
    g().lineTo(0, 0);
    g().lineTo(5, 0);  // one drawn, one pooled
    const Handle<GraphicsLine> drawn(g().GroupLineArrs.at(0).asObject<GraphicsLine>());
    const Handle<GraphicsLine> pooled(g().GroupLinePool.at(0).asObject<GraphicsLine>());
    ASSERT_TRUE(drawn && pooled);
    // The reference is kept so that the call after Dispose() reaches this very object. No step()
    // comes in between, as that would end the frame and remove the node.
    Graphics& graphics = g();
    graphics.Dispose();
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(pooled);
    EXPECT_EQ(graphics.GroupLineArrs.Count(), 0);
    EXPECT_EQ(graphics.GroupLinePool.Count(), 0);
    graphics.lineTo(1, 1);  // after disposal: nothing
    EXPECT_EQ(graphics.GroupLineArrs.Count(), 0);
}

// --- one segment -------------------------------------------------------------

TEST_F(Lines, ASegmentWithoutAStyleDrawsWhiteAndThin) {
    auto& segment = make<GraphicsLine>("segment");
    // Setting the fields directly is not a style: DrawLine still uses white and 0.02 and ignores
    // the red and 0.3 given here.
    segment.linecolor = {1, 0, 0, 1};
    segment.linethickness = 0.3f;
    segment.DrawLine({0, 0, -1}, {1, 1, -1});
    const LineRenderer* line = segment.lineRenderer();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startColor, Engine::Color::white());
    EXPECT_FLOAT_EQ(line->startWidth, 0.02f);
    EXPECT_EQ(line->sortingLayerName(), "Default");
    // A segment takes engine points as they are and drops z. With no conversion there is no
    // rounding, so the points can be compared exactly.
    EXPECT_EQ(line->points(), (std::vector<Vec2>{{0, 0}, {1, 1}}));
    segment.clear();
    EXPECT_EQ(line->pointCount(), 0u);

    const Engine::Node* n = lineNode(segment.node());
    ASSERT_NE(n, nullptr);
    const Handle<Engine::Node> lineHandle(n);
    segment.Dispose();
    EXPECT_FALSE(lineHandle);
}

// --- bad input ------------------------------------------------------------------

TEST_F(Lines, BadInputIsLoggedAndSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One good point comes first, so that the checks below can tell skipped input from an empty
    // line.
    g().lineTo(0, 0);
    g().lineTo(nan, 1);
    g().drawCircle(0, 0, nan);
    g().lineStyle({1, 1, 1, 1}, LineType::graphicsbitmapLine, -1, nan);
    EXPECT_EQ(g().lineCount, 1);
    EXPECT_EQ(g().lineRenderer()->pointCount(), 1u);
    // Thickness and alpha are judged separately, and each bad value leaves the previous one in
    // place: 0.02 and 1.
    EXPECT_FLOAT_EQ(g().linethickness, 0.02f);
    EXPECT_FLOAT_EQ(g().linecolor.a, 1);
    for (const char* line : {"Graphics.lineTo: (nan, 1.000000) is not a point; skipped",
                             "Graphics.drawCircle: centre (0.000000, 0.000000) or radius nan is not a number; skipped",
                             "Graphics: line alpha is not a number; 1.000000 kept",
                             "Graphics: line thickness -1.000000 is not a width; 0.020000 kept"}) {
        // Exactly one message per bad call: drawCircle turns the input down before it works out
        // its points, or lineTo would complain about them too.
        EXPECT_EQ(log.count(line), 1) << line;
    }
}

TEST_F(Lines, MissingTemplatesFallBackToPlainLinesAndBareSegments) {
    // The first two rows break the line link and the last three the segment link. "Segment" exists
    // but carries no line, and "Rope" exists but carries no GraphicsLine, so a template of the
    // wrong kind is covered as well as a missing one.
    const struct {
        const char* lineLink;
        const char* segmentLink;
        const char* logged;
    } cases[] = {
        {"Nope", "Segment", "Graphics: line template \"Nope\" cannot be copied; a colour line is drawn instead"},
        {"Segment", "Segment", "GraphicsLine: line template \"Segment\" has no line; a colour line is drawn instead"},
        {"Rope", "", "Graphics: no segment template; a bare GraphicsLine is used"},
        {"Rope", "Nope", "Graphics: segment template \"Nope\" cannot be copied; a bare GraphicsLine is used"},
        {"Rope", "Rope", "Graphics: segment template \"Rope\" has no GraphicsLine; a bare one is used"},
    };
    for (const auto& c : cases) {
        auto& s = make<Sprite>("s");
        Graphics& graphics = *s.graphics();
        // The links are read when a line or segment is made, so changing them before the first
        // point is enough.
        graphics.lineRenderer_link = c.lineLink;
        graphics.GraphicsLine_link = c.segmentLink;
        graphics.lineTo(0, 0);  // single mode: the line template
        graphics.GroupGraphics(true);
        graphics.lineTo(0, 0);
        // The first point after the switch is only the start, so this second one draws the single
        // segment expected below. Whatever link is broken, that segment must still have a line
        // with two points.
        graphics.lineTo(1, 0);  // group mode: a segment
        EXPECT_TRUE(log.has(c.logged)) << c.logged;
        ASSERT_EQ(graphics.GroupLineArrs.Count(), 1) << c.logged;
        auto* segment = graphics.GroupLineArrs.at(0).asObject<GraphicsLine>();
        ASSERT_TRUE(segment && segment->lineRenderer()) << c.logged;
        EXPECT_EQ(segment->lineRenderer()->pointCount(), 2u);
        // The polyline made in single mode is still there after the switch to group mode.
        ASSERT_NE(graphics.lineRenderer(), nullptr);
    }
}

}  // namespace
