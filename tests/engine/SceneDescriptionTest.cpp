/*
 * Checks the loading of a JSON scene description: sorting layers, templates and ready-made nodes.
 * Loading builds the listed nodes and stores the templates, and instantiating a template then
 * makes a fresh tree with its components and hands the fields to its behaviours. Wrong data must
 * be refused as a whole with the path of the fault in the log, while unknown keys, unknown
 * behaviour types and missing children only cost a log line.
 */
#include "engine/SceneDescription.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/BoxCollider2D.hpp"
#include "engine/Camera.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/SpriteRenderer.hpp"
#include "tests/engine/Probe.hpp"

using Engine::Node;
using Engine::Scene;

namespace {

// Remembers what its template gave it.
struct Holder : Engine::Behaviour {
    using Behaviour::Behaviour;
    // Keeps the whole table, so a test can look at each field after the binding. The counter shows
    // that binding ran once and not again.
    void onBind(const Hashtable& fields) override {
        bound = fields;
        ++binds;
    }
    Hashtable bound;
    int binds = 0;
};

// One template uses each kind of component and field value together, and the second differs from
// its key by giving its own name. "Glyph" sits two levels down under an inactive node, which makes
// the child lookup work for its answer.
const char* const kDescription = R"({
  "sortingLayers": ["Default", "game", "ui"],
  "templates": {
    "Button": {
      "position": [0.5, -1],
      "scale": [2, 2],
      "rotation": 15,
      "sprite": {"texture": "button", "size": [1.2, 0.4], "layer": "ui", "order": 3,
                 "materials": [{"name": "tint", "color": [1, 0, 0, 1],
                                "properties": {"_TintColor": [0, 1, 0, 0.5]},
                                "textureOffset": [0.5, 0], "textureScale": [0.5, 1]}]},
      "collider": {"offset": [0, 0.1], "size": [1.2, 0.4]},
      "mask": {"texture": "round", "range": [1, 9]},
      "behaviours": [{"type": "Holder",
                      "fields": {"speed": 2, "ratio": 0.5, "label": "Play", "on": true,
                                 "list": [1, "a"], "table": {"k": 3}, "none": null,
                                 "look": {"child": "Up"}, "far": {"child": "Glyph"}}}],
      "children": [
        {"name": "Up", "active": false, "children": [{"name": "Glyph", "position": [0, 0, -1]}]}
      ]
    },
    "View": {"name": "CameraRig", "camera": {"halfHeight": 3.5, "aspect": 0.7}}
  },
  "nodes": [{"name": "GameStage", "behaviours": [{"type": "Holder"}]}]
})";

}  // namespace

TEST(SceneDescription, TemplatesAreDeepCopiesWithTheirComponentsAndBoundFields) {
    Scene scene;
    // The type name must be registered before the load, because the description's own node list
    // creates a Holder right away.
    scene.behaviourTypes().add<Holder>("Holder");
    ASSERT_TRUE(Engine::loadSceneDescription(scene, kDescription));
    EXPECT_EQ(scene.sortingLayerRank("ui"), 2);
    ASSERT_NE(scene.find("GameStage"), nullptr);
    // Nodes in the list exist and are bound once loading returns. A template gives nothing until
    // it is instantiated.
    EXPECT_EQ(scene.find("GameStage")->behaviour<Holder>()->binds, 1);

    Node* a = scene.instantiate("Button");
    // The second copy hangs under the first, so the two trees contain the same child names. Each
    // must still bind to its own children.
    Node* b = scene.instantiate("Button", a);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(a->name(), "Button");
    // The description gives two numbers for position and scale. The missing third is 0 for a
    // position and 1 for a scale, so depth is not flattened.
    EXPECT_EQ(a->localPosition(), (Engine::Vec3{0.5f, -1, 0}));
    EXPECT_EQ(a->localScale(), (Engine::Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(a->localRotation(), 15);

    const Engine::SpriteRenderer* r = a->renderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->texture(), "button");
    EXPECT_EQ(r->sortingLayerName(), "ui");
    EXPECT_EQ(r->sortingOrder(), 3);
    ASSERT_EQ(r->materials().size(), 1u);
    EXPECT_EQ(r->materials()[0].mainColor(), (Engine::Color{1, 0, 0, 1}));
    // The tint comes from the material's properties and is separate from the main colour checked
    // above.
    EXPECT_EQ(r->materials()[0].tint(), (Engine::Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(r->materials()[0].mainTextureScale(), (Engine::Vec2{0.5f, 1}));
    ASSERT_NE(a->collider(), nullptr);
    EXPECT_EQ(a->collider()->offset(), (Engine::Vec2{0, 0.1f}));
    ASSERT_NE(a->mask(), nullptr);
    // The second number of the range [1, 9] is the back order.
    EXPECT_EQ(a->mask()->backOrder(), 9);

    // Fields of each kind, and child names bound to the copy's own nodes.
    const Holder* h = a->behaviour<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->bound.Get("speed").asInt(), 2);
    EXPECT_DOUBLE_EQ(h->bound.Get("ratio").asDouble(), 0.5);
    EXPECT_EQ(h->bound.Get("label").asText(), "Play");
    EXPECT_TRUE(h->bound.Get("on").asBool());
    EXPECT_EQ(h->bound.Get("list").asList()->size(), 2u);
    EXPECT_EQ(h->bound.Get("table").asTable()->Get("k").asInt(), 3);
    // A null in the description stays as a key, so a behaviour can tell "given as nothing" from
    // "not given".
    EXPECT_TRUE(h->bound.ContainsKey("none"));
    Node* up = h->bound.Get("look").asObject<Node>();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->parent(), a);
    EXPECT_FALSE(up->activeSelf());
    // The lookup goes below the direct children and through an inactive node: "Glyph" is a child
    // of "Up", which is off.
    EXPECT_EQ(h->bound.Get("far").asObject<Node>(), up->findDescendant("Glyph"));
    EXPECT_NE(b->behaviour<Holder>()->bound.Get("look").asObject<Node>(), up);

    Node* rig = scene.instantiate("View");
    ASSERT_TRUE(rig && rig->camera());
    // A name inside the template wins over its key: the copy of "View" is called "CameraRig",
    // while "Button" gives none and takes its key.
    EXPECT_EQ(rig->name(), "CameraRig");
    EXPECT_FLOAT_EQ(rig->camera()->halfHeight(), 3.5f);
}

TEST(SceneDescription, BadDataIsNamedInTheLogAndChangesNothing) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // Each row pairs a description with the text the log must contain, including the path to the
    // bad value. Several rows hold something valid before the fault, such as the layer "a" or the
    // template "Ok", which shows whether a load applies its data too early. 2147483648 is one more
    // than a 32-bit int holds, and 1e39 is beyond the float limit of about 3.4e38.
    const Case cases[] = {
        {"{\"templates\": {", "not valid JSON"},
        {"[1, 2]", "$: expected an object"},
        {R"({"sortingLayers": ["a", 3]})", "$.sortingLayers[1]: expected a text"},
        {R"({"templates": {"T": {"position": [1]}}})", "$.templates.T.position: expected an array of 3 numbers"},
        {R"({"templates": {"T": {"children": [{"active": "yes"}]}}})",
         "$.templates.T.children[0].active: expected true or false"},
        {R"({"templates": {"T": {"sprite": {"order": 1.5}}}})", "$.templates.T.sprite.order: expected a whole number"},
        // Numbers beyond what the field holds are refused, never wrapped or
        // made infinite (2^64 - 1 arrives from the parser as unsigned).
        {R"({"templates": {"T": {"sprite": {"order": 18446744073709551615}}}})",
         "$.templates.T.sprite.order: expected a whole number"},
        {R"({"templates": {"T": {"sprite": {"order": 2147483648}}}})", "$.templates.T.sprite.order: expected a whole number"},
        {R"({"templates": {"T": {"position": [1e39, 0]}}})", "$.templates.T.position[0]: expected a number within the float range"},
        {R"({"templates": {"T": {"mask": {"range": [1e30, 0]}}}})", "$.templates.T.mask.range: expected an array of 2 whole numbers"},
        {R"({"templates": {"T": {"behaviours": [{"fields": {}}]}}})",
         "$.templates.T.behaviours[0].type: expected the name of a behaviour type"},
        {R"({"templates": {"Ok": {}}, "nodes": [{"behaviours": [{"type": "X", "fields": {"f": {"child": 1}}}]}]})",
         "$.nodes[0].behaviours[0].fields.f.child: expected a text"},
    };
    for (const Case& c : cases) {
        Scene scene;
        LogCapture log;
        // Taken before the load because a new scene is not empty: it already has its camera.
        const std::size_t nodes = scene.nodeCount();
        EXPECT_FALSE(Engine::loadSceneDescription(scene, c.json)) << c.json;
        EXPECT_TRUE(log.has(c.logged)) << c.json << " logged: " << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_EQ(scene.templates().size(), 0u);
        EXPECT_EQ(scene.nodeCount(), nodes);
        // One layer is what a new scene starts with. The row with "a" and then 3 would leave a
        // different list if the good part had been kept.
        EXPECT_EQ(scene.sortingLayers().size(), 1u);
    }
}

TEST(SceneDescription, UnknownKeysAreWarnedAboutAndUnknownTypesSkipped) {
    Scene scene;
    LogCapture log;
    // The load succeeds although both the template and the top level hold a key it does not know.
    // Each warning names the place and the key.
    ASSERT_TRUE(Engine::loadSceneDescription(
        scene, R"({"templates": {"T": {"colour": 1, "behaviours": [{"type": "Nope"}]}}, "extra": 0})"));
    EXPECT_TRUE(log.has("$.templates.T: unknown key \"colour\" ignored"));
    EXPECT_TRUE(log.has("$: unknown key \"extra\" ignored"));
    Node* t = scene.instantiate("T");
    ASSERT_NE(t, nullptr);
    // The unknown type is left out, but the node itself is still made and usable.
    EXPECT_TRUE(t->behaviours().empty());
    EXPECT_TRUE(log.has("no behaviour type \"Nope\""));
    EXPECT_EQ(scene.instantiate("Missing"), nullptr);
    EXPECT_TRUE(log.has("no template \"Missing\""));
}

TEST(SceneDescription, AFieldNamingNoChildBindsAnEmptyValueAndSaysSo) {
    Scene scene;
    scene.behaviourTypes().add<Holder>("Holder");
    LogCapture log;
    // A missing child is no reason to refuse the load, unlike a child given as a number, which is
    // a fault in the data itself.
    ASSERT_TRUE(Engine::loadSceneDescription(
        scene, R"({"templates": {"T": {"behaviours": [{"type": "Holder", "fields": {"f": {"child": "Gone"}}}]}}})"));
    Node* t = scene.instantiate("T");
    ASSERT_NE(t, nullptr);
    // The behaviour is still bound and reads a null object, so it has to cope with that.
    EXPECT_EQ(t->behaviour<Holder>()->bound.Get("f").asObject(), nullptr);
    EXPECT_TRUE(log.has("field \"f\" names no child \"Gone\""));
}
