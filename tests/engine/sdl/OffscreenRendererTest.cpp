// The drawing code through the offscreen software renderer: where sprites
// land, in which order, how they blend, what part of their texture shows.
#include "engine/backend/sdl/OffscreenRenderer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/LineRenderer.hpp"
#include "engine/Material.hpp"
#include "tests/engine/Probe.hpp"
#include "tests/engine/sdl/SdlTestSupport.hpp"

namespace {

using namespace SdlTest;
using Engine::Scene;
using Engine::Sdl::OffscreenRenderer;

// Each test places small named textures in a scene, renders it to an image in memory and reads
// single pixels back. The design is 480 x 800 units with world zero at 240, 400 and 100 units to
// one world unit, so at the default size a design position is also a pixel position. Tests that
// loop over a table build a fresh Scene per case and call the renderer directly, so sprites of
// earlier cases cannot show. GoogleTest makes a new fixture for each test, so texture counts and
// logged-once state start afresh.
class OffscreenTest : public ::testing::Test {
protected:
    OffscreenTest() {
        textures.addSolid("red", kRed);
        textures.addSolid("green", kGreen);
        textures.addSolid("blue", kBlue);
        textures.addSolid("white", kWhite);
        // A sheet of two columns and two rows: red green / blue white.
        textures.add("sheet", 2, 2, {kRed, kGreen, kBlue, kWhite});
    }
    // Zero for both sides asks for the screen's own size, 480 x 800. A single zero is a bad size
    // and gives an empty image.
    Engine::Image render(std::uint32_t w = 0, std::uint32_t h = 0) { return renderer.render(scene, w, h); }

    Textures textures;
    Scene scene;
    // Declared after textures because its initialiser calls textures.source(). It is built before
    // the constructor body adds the pictures, so the source has to find names that were added
    // after it was handed over.
    OffscreenRenderer renderer{textures.source()};
};

TEST_F(OffscreenTest, EmptySceneIsBlackAtTheScreenSize) {
    const Engine::Image image = render();
    ASSERT_EQ(image.width(), 480u);
    ASSERT_EQ(image.height(), 800u);
    EXPECT_EQ(pixel(image, 0, 0), kBlack);
    EXPECT_EQ(pixel(image, 479, 799), kBlack);
}

struct Placement {
    float x, y;
};
TEST_F(OffscreenTest, SpriteLandsOnItsDesignPosition) {
    // The last two positions lie near the edges but keep every probe inside the picture: 20 - 12 =
    // 8, 780 + 12 = 792, 460 + 12 = 472 and 30 - 12 = 18. A position closer than 12 to the left or
    // top would wrap the unsigned subtraction.
    for (const Placement p : {Placement{240, 400}, Placement{100, 200}, Placement{20, 780}, Placement{460, 30}}) {
        SCOPED_TRACE(::testing::Message() << "design " << p.x << ", " << p.y);
        Scene s;
        spriteAt(s, "red", p.x, p.y);
        const Engine::Image image = renderer.render(s);
        const auto x = static_cast<std::uint32_t>(p.x), y = static_cast<std::uint32_t>(p.y);
        EXPECT_EQ(pixel(image, x, y), kRed);
        // The sprite reaches 10 units each way from its centre, so 8 is inside it and 12 is
        // outside, with 2 units to spare for edge rounding.
        EXPECT_EQ(pixel(image, x - 8, y - 8), kRed);
        EXPECT_EQ(pixel(image, x + 8, y + 8), kRed);
        // 20 units across: nothing 12 units away.
        EXPECT_EQ(pixel(image, x - 12, y), kBlack);
        EXPECT_EQ(pixel(image, x + 12, y), kBlack);
        EXPECT_EQ(pixel(image, x, y - 12), kBlack);
        EXPECT_EQ(pixel(image, x, y + 12), kBlack);
    }
}

struct Layering {
    const char* what;
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    bool aOnTop;
};
TEST_F(OffscreenTest, SortingDecidesWhatIsOnTop) {
    // A is made first, B second; both cover the same spot.
    const Layering cases[] = {
        {"same everything: the later one", "Default", 0, 0, "Default", 0, 0, false},
        {"higher order wins", "Default", 5, 0, "Default", 1, 0, true},
        {"higher layer beats order", "Front", -10, 0, "Default", 10, 0, true},
        {"lower layer loses", "Back", 10, 0, "Default", 0, 0, false},
        {"nearer depth wins at equal order", "Default", 0, -1, "Default", 0, 0, true},
        {"farther depth loses", "Default", 0, 2, "Default", 0, 0, false},
        {"unknown layer counts as Default", "Nowhere", 1, 0, "Default", 0, 0, true},
    };
    for (const Layering& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        // The names run from back to front, so Front at order -10 still covers Default at order
        // 10.
        s.setSortingLayers({"Back", "Default", "Front"});
        Engine::Node& a = spriteAt(s, "red", 240, 400, 40, "a");
        Engine::Node& b = spriteAt(s, "blue", 240, 400, 40, "b");
        a.renderer()->setSortingLayerName(c.layerA);
        a.renderer()->setSortingOrder(c.orderA);
        // World zero is the design centre, so this keeps the sprite on 240, 400 and changes only
        // its depth. Smaller z is nearer.
        a.setLocalPosition({0, 0, c.zA});
        b.renderer()->setSortingLayerName(c.layerB);
        b.renderer()->setSortingOrder(c.orderB);
        b.setLocalPosition({0, 0, c.zB});
        EXPECT_EQ(pixel(renderer.render(s), 240, 400), c.aOnTop ? kRed : kBlue);
    }
}

struct Blend {
    const char* what;
    const char* under;  // null: black background
    Engine::Color tint;
    Rgba expected;
};
TEST_F(OffscreenTest, ColourAndAlphaBlend) {
    const Blend cases[] = {
        {"opaque white", nullptr, {1, 1, 1, 1}, kWhite},
        {"tinted red", nullptr, {1, 0, 0, 1}, kRed},
        {"half white over black", nullptr, {1, 1, 1, 0.5f}, {128, 128, 128, 255}},
        {"half white over blue", "blue", {1, 1, 1, 0.5f}, {128, 128, 255, 255}},
        {"quarter green tint over red", "red", {0, 1, 0, 0.25f}, {191, 64, 0, 255}},
        {"fully transparent", "blue", {1, 1, 1, 0}, kBlue},
    };
    for (const Blend& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        if (c.under) spriteAt(s, c.under, 240, 400, 40, "under");
        Engine::Node& top = spriteAt(s, "white", 240, 400, 40, "top");
        // The top sprite is white, so multiplying by the tint leaves the tint itself as the colour
        // that gets blended.
        top.renderer()->material().setMainColor(c.tint);
        const Rgba got = pixel(renderer.render(s), 240, 400);
        // Compared with a tolerance because the blend rounds: a quarter green over red gives 255 *
        // 0.75 = 191.25 and 255 * 0.25 = 63.75, listed as 191 and 64.
        EXPECT_TRUE(near(got, c.expected)) << got << " expected " << c.expected;
    }
}

TEST_F(OffscreenTest, MaterialColourPropertyTintsAsTheShaderSays) {
    Engine::Node& n = spriteAt(scene, "white", 240, 400, 40);
    Engine::Material& m = n.renderer()->material();
    // Once the material has this property, its colour tints the sprite in place of the main
    // colour. The two differ, so a blue pixel proves which one was used.
    m.declareColor("_TintColor", {0, 0, 1, 1});
    m.setMainColor({1, 0, 0, 1});  // not what a _TintColor shader uses
    EXPECT_EQ(pixel(render(), 240, 400), kBlue);
}

struct Window {
    const char* what;
    Engine::Vec2 offset, scale;
    Rgba left, right;  // at a quarter and three quarters across
};
TEST_F(OffscreenTest, TextureWindowCropsTheSheet) {
    // The window's origin is the picture's top-left corner, as sheets lay
    // out their frames (frame 1 top-left).
    const Window cases[] = {
        {"whole sheet", {0, 0}, {1, 1}, kRed, kGreen},
        {"frame 1: top left", {0, 0}, {0.5f, 0.5f}, kRed, kRed},
        {"frame 2: top right", {0.5f, 0}, {0.5f, 0.5f}, kGreen, kGreen},
        {"frame 3: bottom left", {0, 0.5f}, {0.5f, 0.5f}, kBlue, kBlue},
        {"frame 4: bottom right", {0.5f, 0.5f}, {0.5f, 0.5f}, kWhite, kWhite},
        {"mirrored: right to left", {1, 0}, {-1, 0.5f}, kGreen, kRed},
    };
    for (const Window& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        Engine::Node& n = spriteAt(s, "sheet", 240, 400, 80);
        // A point at fraction t across the quad shows the texture at offset + scale * t. Mirrored,
        // with offset 1 and scale -1, a quarter across reads 0.75, the green column, and three
        // quarters across reads 0.25, the red one.
        n.renderer()->material().setMainTextureOffset(c.offset);
        n.renderer()->material().setMainTextureScale(c.scale);
        // The quad is 80 wide around 240, so it spans 200 to 280, and x 220 and 260 are a quarter
        // and three quarters across. Row 390 is 30 of 80 down, or 0.375, which stays in the first
        // sheet row even at full scale.
        const Engine::Image image = renderer.render(s);
        // The upper half of the quad: the first sheet row when the window
        // covers both rows.
        EXPECT_EQ(pixel(image, 220, 390), c.left);
        EXPECT_EQ(pixel(image, 260, 390), c.right);
    }
}

TEST_F(OffscreenTest, WindowOutsideTheTextureIsClampedWithOneLogLine) {
    LogCapture log;
    Engine::Node& n = spriteAt(scene, "sheet", 240, 400, 80);
    // The texture ends at 1, so a window that starts at 1.5 begins beyond its right edge.
    n.renderer()->material().setMainTextureOffset({1.5f, 0});
    render();
    render();
    int lines = 0;
    // The comparison adds 1 for each matching line. After two renders the total must still be 1,
    // so the message does not repeat with every frame.
    for (const auto& l : log.lines) lines += l.find("reaches outside") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(OffscreenTest, RotationAndScaleTurnTheQuad) {
    // A bar 60 x 10 design units, turned a quarter: it stands upright.
    Engine::Node& n = spriteAt(scene, "red", 240, 400, 10);
    n.renderer()->setSize({0.6f, 0.1f});
    // Upright, the bar covers about x 235 to 245 and y 370 to 430. The probe at x 265 would be red
    // if the bar still lay flat, since it would then reach from 210 to 270.
    n.setLocalRotation(90);
    Engine::Image image = render();
    EXPECT_EQ(pixel(image, 240, 375), kRed);
    EXPECT_EQ(pixel(image, 240, 425), kRed);
    EXPECT_EQ(pixel(image, 265, 400), kBlack);

    // Scaled by a parent: twice as wide, half as tall.
    Engine::Node& parent = scene.createNode("parent");
    n.setParent(&parent);
    n.setLocalRotation(0);
    // Rotation and position are set again after the new parent is in place, so the parent's scale
    // alone decides the shape measured below.
    n.setLocalPosition({0, 0, 0});
    parent.setLocalScale({2, 0.5f, 1});
    image = render();
    // The width is 60 * 2 = 120, so the bar ends 60 from the centre, between the probes at 55 and
    // 65. The height is 10 * 0.5 = 5, which puts 4 below the centre outside, though the unscaled
    // bar would cover it.
    EXPECT_EQ(pixel(image, 240 + 55, 400), kRed);
    EXPECT_EQ(pixel(image, 240 + 65, 400), kBlack);
    EXPECT_EQ(pixel(image, 240, 400 + 4), kBlack);
}

TEST_F(OffscreenTest, HiddenThingsDrawNothing) {
    Engine::Node& inactiveParent = scene.createNode("off");
    inactiveParent.setActive(false);
    Engine::Node& a = spriteAt(scene, "red", 100, 100);
    // The node itself stays active; being under an inactive parent is enough to hide it.
    a.setParent(&inactiveParent);
    Engine::Node& b = spriteAt(scene, "red", 200, 200);
    b.renderer()->setEnabled(false);
    Engine::Node& c = spriteAt(scene, "red", 300, 300);
    scene.destroy(c);
    Engine::Node& d = spriteAt(scene, "", 400, 400);
    (void)d;
    const Engine::Image image = render();
    EXPECT_EQ(pixel(image, 100, 100), kBlack);
    EXPECT_EQ(pixel(image, 200, 200), kBlack);
    EXPECT_EQ(pixel(image, 300, 300), kBlack);
    EXPECT_EQ(pixel(image, 400, 400), kBlack);
    // The count also catches a sprite drawn somewhere other than the four pixels probed above.
    EXPECT_EQ(renderer.lastDrawn(), 0u);
}

TEST_F(OffscreenTest, UnknownTextureDrawsNothingAndIsLoggedOnce) {
    LogCapture log;
    spriteAt(scene, "no-such-picture", 240, 400, 40);
    spriteAt(scene, "no-such-picture", 100, 100, 40);
    // A good sprite beside the missing ones shows that a failed lookup does not stop the rest of
    // the scene.
    spriteAt(scene, "red", 300, 600);
    EXPECT_EQ(pixel(render(), 240, 400), kBlack);
    EXPECT_EQ(pixel(render(), 300, 600), kRed);
    int lines = 0;
    for (const auto& l : log.lines) lines += l.find("no-such-picture") != std::string::npos;
    // Two sprites share the missing name and the scene is rendered twice, yet the name is reported
    // once.
    EXPECT_EQ(lines, 1);
}

TEST_F(OffscreenTest, TexturesAreUploadedOnceAcrossFrames) {
    spriteAt(scene, "red", 100, 100);
    spriteAt(scene, "red", 200, 200);
    spriteAt(scene, "green", 300, 300);
    for (int i = 0; i < 3; ++i) render();
    // Three sprites use two names, so two uploads serve all three frames. The source is not asked
    // again either, which the next check covers.
    EXPECT_EQ(renderer.textureUploads(), 2u);
    EXPECT_EQ(textures.asked, 2);
}

TEST_F(OffscreenTest, LinesDrawWithWidthAndColour) {
    Engine::Node& n = scene.createNode("line");
    n.setLocalPosition({0, 0, 0});  // the design centre
    Engine::LineRenderer& line = n.addLineRenderer();
    // World y points up while image rows count down, so the last point lands at pixel 340, 300 and
    // the upward leg passes through 340, 350.
    line.points() = {{-1, 0}, {1, 0}, {1, 1}};  // right 100, then up 100 design units
    line.startWidth = line.endWidth = 0.1f;     // 10 design units
    line.startColor = line.endColor = {0, 1, 0, 1};
    const Engine::Image image = render();
    EXPECT_EQ(pixel(image, 240, 400), kGreen);
    // A width of 10 reaches 5 to each side of the line, so row 403 is inside and row 408 is
    // outside.
    EXPECT_EQ(pixel(image, 240, 403), kGreen);
    EXPECT_EQ(pixel(image, 240, 408), kBlack);
    EXPECT_EQ(pixel(image, 340, 350), kGreen);  // the upward leg
    EXPECT_EQ(pixel(image, 140 - 10, 400), kBlack);
    // Both segments count as one drawn thing.
    EXPECT_EQ(renderer.lastDrawn(), 1u);

    // Sorted with sprites: a sprite of higher order covers it.
    spriteAt(scene, "red", 240, 400, 20).renderer()->setSortingOrder(1);
    EXPECT_EQ(pixel(render(), 240, 400), kRed);
    line.setSortingOrder(2);
    EXPECT_EQ(pixel(render(), 240, 400), kGreen);
}

TEST_F(OffscreenTest, OtherPictureSizesLetterboxTheScreen) {
    spriteAt(scene, "red", 100, 200);
    // Twice the size: every design unit two pixels.
    Engine::Image big = render(960, 1600);
    ASSERT_EQ(big.width(), 960u);
    EXPECT_EQ(pixel(big, 200, 400), kRed);
    // The sprite's half width of 10 units is now 20 pixels, so 24 is just outside.
    EXPECT_EQ(pixel(big, 200 + 24, 400), kBlack);
    // Wider than the screen: bars left and right, the screen centred.
    Engine::Image wide = render(960, 800);
    // The height allows a scale of only 1, which leaves (960 - 480) / 2 = 240 pixels of bar on
    // each side. The sprite at 100 therefore shows at 340, and x 100 falls in the left bar.
    EXPECT_EQ(pixel(wide, 240 + 100, 200), kRed);
    EXPECT_EQ(pixel(wide, 100, 200), kBlack);
}

TEST_F(OffscreenTest, BadSizesAreRefusedWithALogLine) {
    LogCapture log;
    EXPECT_TRUE(render(0, 100).empty());
    EXPECT_TRUE(render(OffscreenRenderer::kMaxSide + 1, 100).empty());
    EXPECT_TRUE(log.has("refused"));
    // A refused size leaves the renderer usable.
    EXPECT_FALSE(render().empty());
}

TEST_F(OffscreenTest, ScreenshotIsAPngOfTheScene) {
    spriteAt(scene, "green", 120, 640);
    const auto file = std::filesystem::temp_directory_path() /
                      ("bubbles-sdl-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer.saveScreenshot(scene, file));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the checks, so a failed assertion below does not leave the picture behind.
    std::filesystem::remove(file);
    const auto image = Engine::Image::decodePng(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 480u);
    EXPECT_EQ(image->height(), 800u);
    EXPECT_EQ(pixel(*image, 120, 640), kGreen);

    // Capturing starts after the successful save, so the line found can only come from the failed
    // one.
    LogCapture log;
    EXPECT_FALSE(renderer.saveScreenshot(scene, "/nonexistent-dir/shot.png"));
    EXPECT_TRUE(log.has("cannot write"));
}

TEST_F(OffscreenTest, OneOffRenderNeedsNoRendererObject) {
    spriteAt(scene, "blue", 50, 50);
    // Only the scene and the texture source go in; the fixture's renderer takes no part.
    const Engine::Image image = Engine::Sdl::renderSceneToImage(scene, textures.source());
    EXPECT_EQ(pixel(image, 50, 50), kBlue);
}

}  // namespace
