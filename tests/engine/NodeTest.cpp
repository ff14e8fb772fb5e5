/*
 * Checks how a node's world position, turn, scale and active state follow from its own values and
 * those of its ancestors. Nodes are made through a scene, given local values and then read back in
 * world terms, or set in world terms and read back locally. Reparenting has to keep the world
 * placement by rewriting the local one, and a kept answer must give way as soon as something above
 * the node changes.
 */
#include "engine/Node.hpp"

#include <gtest/gtest.h>

#include "engine/Scene.hpp"
#include "tests/engine/Probe.hpp"

using Engine::Node;
using Engine::Scene;
using Engine::Vec3;

namespace {

// Compares with a tolerance, since turning and scaling through a chain rounds the floats.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

TEST(Node, WorldPlacementComposesTheParentChain) {
    Scene scene;
    Node& a = scene.createNode("a");
    a.setLocalPosition({1, 2, 0.5f});
    a.setLocalScale({2, 2, 1});
    a.setLocalRotation(90);
    Node& b = scene.createNode("b", &a);
    b.setLocalPosition({1, 0, 1});
    b.setLocalRotation(10);
    // (1, 0) scaled by 2 and turned a quarter counter-clockwise is (0, 2).
    expectNear(b.worldPosition(), {1, 4, 1.5f});
    EXPECT_FLOAT_EQ(b.orientation(), 100);
    expectNear(b.lossyScale(), {2, 2, 1});
    // Setting a world turn solves for the local one: 30 less the parent's 90 is -60.
    b.setOrientation(30);
    EXPECT_FLOAT_EQ(b.localRotation(), -60);
    // The way back through the parent: (3, 2) less (1, 2) is (2, 0), turned back a quarter it is
    // (0, -2), and divided by 2 it is (0, -1). Depth is 0 - 0.5 = -0.5.
    b.setWorldPosition({3, 2, 0});
    expectNear(b.localPosition(), {0, -1, -0.5f});
}

TEST(Node, ReparentingKeepsTheWorldPlacement) {
    struct Case {
        Vec3 parentPos;
        Vec3 parentScale;
        float parentTurn;
    };
    // The rows add one difficulty at a time: nothing, an offset, a scale, all three with a turn,
    // and an uneven scale. In the third row the child's local position must become ((0.7 - 1) /
    // 0.5, (-1.2 - 1) / 0.5) = (-0.6, -4.4) and its local scale 1.5 / 0.5 = 3.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, 0},
        {{-2.4f, 4, -1}, {1, 1, 1}, 0},
        {{1, 1, 0}, {0.5f, 0.5f, 1}, 0},
        {{1, -3, 2}, {2, 2, 2}, 45},
        {{0.3f, 0.1f, 0}, {3, 0.5f, 1}, 0},
    };
    for (const Case& c : cases) {
        Scene scene;
        Node& parent = scene.createNode("p");
        parent.setLocalPosition(c.parentPos);
        parent.setLocalScale(c.parentScale);
        parent.setLocalRotation(c.parentTurn);
        Node& child = scene.createNode("c");
        child.setLocalPosition({0.7f, -1.2f, 0.25f});
        child.setLocalScale({1.5f, 1.5f, 1});
        child.setLocalRotation(20);
        ASSERT_TRUE(child.setParent(&parent));
        expectNear(child.worldPosition(), {0.7f, -1.2f, 0.25f});
        EXPECT_NEAR(child.orientation(), 20, 1e-4f);
        expectNear(child.lossyScale(), {1.5f, 1.5f, 1});
        EXPECT_EQ(parent.children().back(), &child);
        // Without a parent, local and world are the same, so the local position must come back to
        // the starting numbers.
        ASSERT_TRUE(child.setParent(nullptr));
        expectNear(child.localPosition(), {0.7f, -1.2f, 0.25f});
        EXPECT_TRUE(parent.children().empty());
    }
}

TEST(Node, RefusesToHangUnderItselfOrItsDescendants) {
    Scene scene;
    LogCapture log;
    Node& a = scene.createNode("a");
    Node& b = scene.createNode("b", &a);
    Node& c = scene.createNode("c", &b);
    // Accepting this would close a loop a, b, c, a, and a walk up the parents would never end. The
    // refusal must leave both ends of the chain as they were.
    EXPECT_FALSE(a.setParent(&c));
    EXPECT_FALSE(a.setParent(&a));
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_TRUE(log.has("cannot move \"a\" under itself or its own descendant"));
    EXPECT_EQ(a.findDescendant("c"), &c);
    // The search starts below the node, so a node does not find itself.
    EXPECT_EQ(a.findDescendant("a"), nullptr);
}

TEST(Node, ActiveInHierarchyFollowsEveryAncestor) {
    Scene scene;
    Node& a = scene.createNode("a");
    Node& b = scene.createNode("b", &a);
    EXPECT_TRUE(b.activeInHierarchy());
    a.setActive(false);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
}

// The placement and the active state are kept per node: every change above
// a node must reach it, however deep, and whatever was asked before.
TEST(Node, KeptPlacementAndActiveStateFollowEveryChangeAbove) {
    struct Case {
        const char* what;
        void (*change)(Node& root, Node& mid, Node& other);
        Vec3 leafWorld;
        bool leafActive;
    };
    const Case cases[] = {
        {"root moved", [](Node& r, Node&, Node&) { r.setLocalPosition({2, 0, 1}); }, {3, 1, 1}, true},
        {"root scaled", [](Node& r, Node&, Node&) { r.setLocalScale({2, 2, 1}); }, {2, 2, 0}, true},
        {"mid turned", [](Node&, Node& m, Node&) { m.setLocalRotation(90); }, {0, 0, 0}, true},
        {"mid moved to other", [](Node&, Node& m, Node& o) { m.setParent(&o); }, {1, 1, 0}, true},
        {"other moved after the move",
         [](Node&, Node& m, Node& o) {
             // The order matters: the move keeps leaf at (1, 1), and only then does the new parent
             // carry it up by 5 to (1, 6). An answer still tied to the old chain would miss this.
             m.setParent(&o);
             o.setLocalPosition({0, 5, 0});
         },
         {1, 6, 0},
         true},
        {"root off", [](Node& r, Node&, Node&) { r.setActive(false); }, {1, 1, 0}, false},
        {"root off and on", [](Node& r, Node&, Node&) { r.setActive(false), r.setActive(true); }, {1, 1, 0}, true},
        {"mid under an inactive other",
         [](Node&, Node& m, Node& o) {
             // Here the active state changes through the move alone. The other node sits at the
             // origin unscaled, so the placement stays.
             o.setActive(false);
             m.setParent(&o);
         },
         {1, 1, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Node& root = scene.createNode("root");
        Node& mid = scene.createNode("mid", &root);
        mid.setLocalPosition({1, 0, 0});
        Node& leaf = scene.createNode("leaf", &mid);
        leaf.setLocalPosition({0, 1, 0});
        Node& other = scene.createNode("other");
        // Asked once, so that every node has kept its answer.
        expectNear(leaf.worldPosition(), {1, 1, 0});
        EXPECT_TRUE(leaf.activeInHierarchy());
        EXPECT_TRUE(other.activeInHierarchy());
        c.change(root, mid, other);
        expectNear(leaf.worldPosition(), c.leafWorld);
        EXPECT_EQ(leaf.activeInHierarchy(), c.leafActive);
        // The kept answer is the one the chain gives.
        const Engine::Affine2D m = mid.worldMatrix();
        // The changes never touch leaf's own local position (0, 1), so mid's matrix applied to it
        // gives an independent answer to compare with.
        const Engine::Vec2 p = m.apply({0, 1});
        EXPECT_NEAR(leaf.worldPosition().x, p.x, 1e-5f);
        EXPECT_NEAR(leaf.worldPosition().y, p.y, 1e-5f);
    }
}
