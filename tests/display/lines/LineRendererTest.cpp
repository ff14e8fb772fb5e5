/*
 * Covers the engine's line component on its own, without the display classes: setting points, the
 * one line a node can carry, and lines described in scene data. A line set on a template reaches a
 * node through instantiate(), whether the template is built in code or loaded from JSON. The
 * loader tests therefore inspect a copy for good data, and look for a missing template and a
 * logged path for bad data.
 */
#include "engine/LineRenderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "tests/engine/Probe.hpp"

namespace {

using Engine::LineRenderer;
using Engine::Vec2;

TEST(LineRenderer, SetPointRefusesAnIndexPastTheEndAndPointsThatAreNotNumbers) {
    LogCapture log;
    LineRenderer line;
    // New points start at (0, 0), and the valid indices are now 0 and 1.
    line.setPointCount(2);
    EXPECT_TRUE(line.setPoint(1, {0.5f, -1}));
    EXPECT_EQ(line.points()[1], (Vec2{0.5f, -1}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::size_t index;
        Vec2 point;
        const char* logged;
    } refused[] = {
        {2, {1, 1}, "LineRenderer: point 2 is past the end of a line of 2 points; not set"},
        {0, {nan, 0}, "LineRenderer: point 0 is not a number; not set"},
        {1, {0, std::numeric_limits<float>::infinity()}, "LineRenderer: point 1 is not a number; not set"},
    };
    // Index 2 equals the count and is the first one refused; setPoint does not grow the line. NaN
    // and infinity are refused in either coordinate.
    for (const auto& c : refused) {
        EXPECT_FALSE(line.setPoint(c.index, c.point));
        EXPECT_EQ(log.count(c.logged), 1) << c.logged;
    }
    EXPECT_EQ(line.pointCount(), 2u);
    EXPECT_EQ(line.points()[0], (Vec2{0, 0}));
    // The third refused row aimed at this point, so its earlier value shows that a bad point
    // leaves the old one whole, with neither x nor y written.
    EXPECT_EQ(line.points()[1], (Vec2{0.5f, -1}));
}

TEST(LineRenderer, NodesCarryOneLineAndTemplatesCopyIt) {
    Engine::Scene scene;
    Engine::Node& n = scene.createNode("n");
    EXPECT_EQ(n.lineRenderer(), nullptr);
    LineRenderer& line = n.addLineRenderer();
    // A second call returns the line already there, so callers may ask again without losing points
    // or style.
    EXPECT_EQ(&n.addLineRenderer(), &line);

    Engine::TemplateNode t;
    t.name = "Rope";
    LineRenderer& templ = t.line.emplace();
    templ.points() = {{0, 0}, {1, 2}};
    templ.setTexture("rope");
    templ.setSortingLayerName("ui");
    scene.templates().add("Rope", t);
    Engine::Node* copy = scene.instantiate("Rope");
    ASSERT_TRUE(copy && copy->lineRenderer());
    // Points, texture and layer are compared because each is stored separately and has to reach
    // the copy.
    EXPECT_EQ(copy->lineRenderer()->points(), templ.points());
    EXPECT_EQ(copy->lineRenderer()->texture(), "rope");
    EXPECT_EQ(copy->lineRenderer()->sortingLayerName(), "ui");
}

TEST(LineRenderer, SceneDataDescribesALine) {
    Engine::Scene scene;
    LogCapture log;
    ASSERT_TRUE(Engine::loadSceneDescription(scene, R"({"templates": {"Rope": {"line": {
        "points": [[0, 0], [1, 2], [3, 1]], "startWidth": 0.05, "endWidth": 0.01,
        "startColor": [1, 0, 0], "endColor": [0, 0, 1, 0.5], "loop": true, "blend": "additive",
        "texture": "rope", "material": {"name": "Particles/Additive", "properties": {"_TintColor": [1, 1, 1, 1]}},
        "layer": "ui", "order": 4, "enabled": false}}}})"));
    // Nothing may be logged: a key the loader did not accept would show up here even though the
    // load succeeds.
    EXPECT_TRUE(log.lines.empty());
    Engine::Node* copy = scene.instantiate("Rope");
    ASSERT_TRUE(copy && copy->lineRenderer());
    const LineRenderer& l = *copy->lineRenderer();
    EXPECT_EQ(l.points(), (std::vector<Vec2>{{0, 0}, {1, 2}, {3, 1}}));
    EXPECT_FLOAT_EQ(l.startWidth, 0.05f);
    EXPECT_FLOAT_EQ(l.endWidth, 0.01f);
    // The data gives only three numbers for this colour; the alpha is then 1. The end colour gives
    // four and keeps its 0.5.
    EXPECT_EQ(l.startColor, (Engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(l.endColor, (Engine::Color{0, 0, 1, 0.5f}));
    EXPECT_TRUE(l.loop);
    EXPECT_EQ(l.blend, LineRenderer::Blend::Additive);
    EXPECT_EQ(l.texture(), "rope");
    EXPECT_EQ(l.material().name(), "Particles/Additive");
    EXPECT_TRUE(l.material().hasColor("_TintColor"));
    EXPECT_EQ(l.sortingLayerName(), "ui");
    EXPECT_EQ(l.sortingOrder(), 4);
    EXPECT_FALSE(l.enabled());
}

TEST(LineRenderer, BadLineDataLoadsNothing) {
    const struct {
        // Only the value of "line" is given here. The logged path starts at the root and counts
        // from zero, so points[1] is the second point, the one with a single number.
        const char* line;
        const char* logged;
    } cases[] = {
        {R"({"blend": "glow"})", "$.templates.Rope.line.blend: expected \"alpha\" or \"additive\""},
        {R"({"points": [[0, 0], [1]]})", "$.templates.Rope.line.points[1]: expected an array of 2 numbers"},
        {R"({"points": 3})", "$.templates.Rope.line.points: expected an array of [x, y] points"},
        {R"({"material": {"properties": 1}})", "$.templates.Rope.line.material.properties: expected an object"},
        {R"([1])", "$.templates.Rope.line: expected an object"},
    };
    for (const auto& c : cases) {
        // Scene and log are new for each row, so a message or template from an earlier row cannot
        // satisfy the checks.
        Engine::Scene scene;
        LogCapture log;
        // The three closing braces match the objects opened for the root, "templates" and "Rope".
        const std::string text = std::string(R"({"templates": {"Rope": {"line": )") + c.line + "}}}";
        EXPECT_FALSE(Engine::loadSceneDescription(scene, text)) << c.line;
        EXPECT_TRUE(log.has(c.logged)) << c.line;
        // One bad value drops the whole template; it is not kept without its line.
        EXPECT_EQ(scene.templates().find("Rope"), nullptr);
    }
}

}  // namespace
