// Rectangular masks clip what is drawn below them; pictures made at run time
// are drawn under their texture name.
#include <gtest/gtest.h>

#include "engine/SpriteMask.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "tests/engine/sdl/SdlTestSupport.hpp"

namespace {

using namespace SdlTest;
using Engine::Scene;
using Engine::Sdl::OffscreenRenderer;

Engine::Image solid(std::uint32_t w, std::uint32_t h, Rgba c) {
    Engine::Image img(w, h);
    auto px = img.pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    return img;
}

class MaskDrawTest : public ::testing::Test {
protected:
    MaskDrawTest() {
        textures.addSolid("red", kRed);
        textures.addSolid("green", kGreen);
    }
    // A 120 x 25 mask centred on design (240, 400) on a node with a green
    // 160 x 60 frame, and a 200 x 200 red sprite below it (a grandchild:
    // masks reach the whole subtree).
    Engine::Node& maskedRed() {
        Engine::Node& window = scene.createNode("window");
        window.setLocalPosition({0, 0, 0});
        window.addMask().setSize({1.2f, 0.25f});
        // The window's own picture, larger than the window: not clipped.
        Engine::SpriteRenderer& frame = window.addRenderer();
        frame.setTexture("green");
        frame.setSize({1.6f, 0.6f});
        Engine::Node& holder = scene.createNode("holder", &window);
        Engine::Node& red = spriteAt(scene, "red", 240, 400, 200, "red");
        red.setParent(&holder);
        return window;
    }

    Textures textures;
    Scene scene;
    OffscreenRenderer renderer{textures.source()};
};

struct Probe {
    std::uint32_t x, y;
    bool inside;
};

TEST_F(MaskDrawTest, SpritesBelowAMaskStayInsideItsRectangle) {
    Engine::Node& window = maskedRed();
    // Made after the mask and outside its subtree: never clipped.
    spriteAt(scene, "green", 240, 300, 40, "free");
    const Engine::Image image = renderer.render(scene);
    // The rectangle spans x 180..300, y 387.5..412.5.
    // Outside it the frame shows, and beyond the frame nothing.
    for (const Probe p : {Probe{240, 400, true}, Probe{182, 390, true}, Probe{298, 410, true},
                          Probe{176, 400, false}, Probe{304, 400, false}, Probe{240, 384, false},
                          Probe{240, 416, false}}) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(pixel(image, p.x, p.y), p.inside ? kRed : kGreen);
    }
    EXPECT_EQ(pixel(image, 150, 450), kBlack);
    EXPECT_EQ(pixel(image, 240, 300), kGreen);
    EXPECT_EQ(pixel(image, 225, 285), kGreen);

    // The window moves with its node; switched off it clips nothing.
    window.setLocalPosition({0, 0.5f, 0});
    const Engine::Image moved = renderer.render(scene);
    EXPECT_EQ(pixel(moved, 240, 350), kRed);
    EXPECT_EQ(pixel(moved, 240, 400), kBlack);
    EXPECT_EQ(pixel(moved, 176, 350), kGreen);
    window.mask()->setEnabled(false);
    const Engine::Image open = renderer.render(scene);
    EXPECT_EQ(pixel(open, 240, 400), kRed);
    EXPECT_EQ(pixel(open, 150, 440), kRed);
}

TEST_F(MaskDrawTest, RuntimePictureIsDrawnUnderItsNameAndCanBeReplaced) {
    spriteAt(scene, "icon", 240, 400, 40);
    EXPECT_EQ(pixel(renderer.render(scene), 240, 400), kBlack);  // not known yet
    renderer.addTexture("icon", solid(4, 4, kGreen));
    EXPECT_EQ(pixel(renderer.render(scene), 240, 400), kGreen);
    // A name the source knows gives way to the picture, even once uploaded.
    renderer.addTexture("icon", solid(2, 2, kRed));
    EXPECT_EQ(pixel(renderer.render(scene), 240, 400), kRed);
    spriteAt(scene, "green", 100, 100, 40);
    EXPECT_EQ(pixel(renderer.render(scene), 100, 100), kGreen);
    renderer.addTexture("green", solid(2, 2, kRed));
    EXPECT_EQ(pixel(renderer.render(scene), 100, 100), kRed);
}

}  // namespace
