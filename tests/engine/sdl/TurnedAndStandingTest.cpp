// Two things the drawer does to save work on SDL's software renderer, each
// held to showing exactly what the plain way shows:
//   - turned sprites are copies of pictures made for them, not triangles
//     filled every frame: the launcher at any angle, tinted, mirrored or
//     scaled looks as SDL's own triangles draw it (within the blitters'
//     rounding), and a turned sprite that stands still costs nothing when
//     something passes over it;
//   - a frame in which nothing changed is not planned: every kind of change
//     the scene can go through is seen (drawn, and drawn right), and a
//     frame with none plans nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "art/ArtLibrary.hpp"
#include "engine/Camera.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/Material.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "engine/backend/sdl/SceneDrawer.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"
#include "tests/engine/sdl/SdlTestSupport.hpp"

namespace {

using namespace SdlTest;
using Engine::Sdl::SceneDrawer;
using Redraw = Engine::Sdl::Redraw;

constexpr int kW = 480, kH = 800;

// The window's drawing path without a window: SDL's software renderer
// drawing the logical screen one to one into a surface that keeps its
// pixels between frames, in a window's usual pixel layout.
class Canvas {
public:
    explicit Canvas(Engine::Sdl::TextureSource source)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_.get()) : nullptr),
          textures(std::move(source)) {}

    SDL_Renderer* renderer() const { return renderer_.get(); }
    Engine::Vec2 screen() const { return {kW, kH}; }
    // Cleared and drawn whole.
    Engine::Image draw(const Engine::Scene& scene) {
        SDL_SetRenderDrawColor(renderer(), 0, 0, 0, 255);
        SDL_RenderClear(renderer());
        drawer.draw(scene, renderer(), textures, screen());
        return pixels();
    }
    Redraw update(const Engine::Scene& scene) { return drawer.update(scene, renderer(), textures, screen(), true); }
    Engine::Image pixels() {
        SDL_RenderFlush(renderer());
        Engine::Image image(kW, kH);
        SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_ARGB8888, surface_->pixels, surface_->pitch, SDL_PIXELFORMAT_RGBA32,
                          image.pixels().data(), kW * 4);
        return image;
    }

private:
    // Freed in this order: the drawer's and the cache's textures, the
    // renderer, its surface.
    Engine::Sdl::SurfacePtr surface_;
    Engine::Sdl::RendererPtr renderer_;

public:
    Engine::Sdl::TextureCache textures;
    SceneDrawer drawer;
};

struct Difference {
    int pixels = 0;
    int most = 0;  // the largest difference of a channel
    std::uint32_t x = 0, y = 0;  // where it is
};
Difference compare(const Engine::Image& a, const Engine::Image& b) {
    Difference d;
    for (std::uint32_t y = 0; y < a.height(); ++y) {
        for (std::uint32_t x = 0; x < a.width(); ++x) {
            const Rgba p = pixel(a, x, y), q = pixel(b, x, y);
            const int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            if (m == 0) continue;
            ++d.pixels;
            if (m > d.most) d.most = m, d.x = x, d.y = y;
        }
    }
    return d;
}

// A background of many colours, and a pane of glass, under whatever is
// turned: blending differences show on every channel.
void backdrop(Engine::Scene& scene) {
    Engine::Node& back = spriteAt(scene, "back", 240, 400, 1, "back");
    back.renderer()->setSize({4.8f, 8});
    spriteAt(scene, "glass", 200, 600, 64, "pane");  // its own size: drawn unscaled
}

void addBackdropTextures(Textures& t) {
    std::vector<Rgba> cells;
    for (int i = 0; i < 60; ++i) {
        cells.push_back({static_cast<std::uint8_t>(30 + 37 * i % 220), static_cast<std::uint8_t>(200 - 13 * i % 190),
                         static_cast<std::uint8_t>((i * 97) % 256), 255});
    }
    t.add("back", 6, 10, cells, 80);  // the screen's size: drawn unscaled
    t.add("glass", 2, 2, {{40, 120, 255, 128}, {255, 255, 0, 90}, {0, 255, 90, 160}, {250, 40, 40, 60}}, 32);
}

// SDL's blitters and its triangle filler round their blends apart by at
// most this much (per channel of 255).
constexpr int kBlendRounding = 2;

TEST(SdlTurnedSprites, LookAsSdlsOwnTrianglesDrawThem) {
    Art::ArtLibrary art;
    Textures own;
    addBackdropTextures(own);
    // The game's pictures at the window's one pixel per design unit, the
    // test's own for the backdrop.
    auto artSource = Engine::Sdl::artTextureSource(art, 1.0f);
    auto ownSource = own.source();
    auto source = [&](std::string_view name) { return name == "launcher" ? artSource(name) : ownSource(name); };
    Canvas pictures(source), triangles(source);
    triangles.drawer.setTurnedPictures(false);

    Engine::Scene scene;
    backdrop(scene);
    Engine::Node& launcher = spriteAt(scene, "launcher", 240, 656, 1, "launcher");
    launcher.renderer()->setSize({0.8f, 2.64f});
    Engine::Node& arm = scene.createNode("arm");
    launcher.setParent(&arm);

    struct Case {
        float degrees;
        Engine::Color tint;
        Engine::Vec3 scale;  // of the parent: mirrors and stretches
    };
    const Engine::Color plain = Engine::Color::white(), tinted{1, 0.6f, 0.3f, 0.7f};
    const Case cases[] = {
        {-85, plain, {1, 1, 1}},    {-60, plain, {1, 1, 1}},      {-45.5f, plain, {1, 1, 1}},
        {-30, plain, {1, 1, 1}},    {-12.3f, plain, {1, 1, 1}},   {-1, plain, {1, 1, 1}},
        {0.5f, plain, {1, 1, 1}},   {7, plain, {1, 1, 1}},        {22.5f, plain, {1, 1, 1}},
        {45, plain, {1, 1, 1}},     {60.25f, plain, {1, 1, 1}},   {89, plain, {1, 1, 1}},
        {33, tinted, {1, 1, 1}},    {-70, tinted, {1, 1, 1}},     {15, plain, {-1, 1, 1}},
        {0, plain, {-1, 1, 1}},     {-40, plain, {0.7f, 1.3f, 1}}, {180, tinted, {1, 1, 1}},
    };
    int worst = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees, scale x " + std::to_string(c.scale.x));
        launcher.renderer()->material().setMainColor(c.tint);
        arm.setLocalScale(c.scale);
        launcher.setLocalRotation(c.degrees);
        const std::size_t made = pictures.drawer.turnedPictures();
        const Difference d = compare(pictures.draw(scene), triangles.draw(scene));
        EXPECT_EQ(pictures.drawer.turnedPictures(), made + 1) << "the launcher is drawn from a picture";
        EXPECT_LE(d.most, kBlendRounding) << d.pixels << " pixels differ, the most at " << d.x << ", " << d.y;
        worst = std::max(worst, d.most);
    }
    EXPECT_EQ(triangles.drawer.turnedPictures(), 0u);
    std::printf("turned sprites against SDL's triangles: at most %d of 255 per channel\n", worst);

    // Drawn again unchanged, the picture is the one already made.
    const std::size_t made = pictures.drawer.turnedPictures();
    pictures.draw(scene);
    EXPECT_EQ(pictures.drawer.turnedPictures(), made);
}

// Screenshots of other sizes make the renderer again: the pictures made
// for turned sprites go with the old one, and the next screenshot of the
// first size shows the same again.
TEST(SdlTurnedSprites, ScreenshotsOfOtherSizesInBetweenChangeNothing) {
    Textures textures;
    addBackdropTextures(textures);
    Engine::Sdl::OffscreenRenderer screenshots(textures.source());
    Engine::Scene scene;
    backdrop(scene);
    Engine::Node& turned = spriteAt(scene, "glass", 240, 500, 64, "turned");
    turned.setLocalRotation(30);
    const Engine::Image first = screenshots.render(scene);
    for (std::uint32_t side : {240u, 960u, 480u}) {
        SCOPED_TRACE(side);
        EXPECT_FALSE(screenshots.render(scene, side, side * 5 / 3).empty());
        EXPECT_EQ(compare(screenshots.render(scene), first).pixels, 0);
    }
}

TEST(SdlTurnedSprites, SomethingPassingOverATurnedSpriteRedrawsOnlyWhereItGoes) {
    Textures textures;
    addBackdropTextures(textures);
    textures.add("arrow", 2, 6, {kRed, kGreen, kBlue, kWhite, {255, 255, 0, 200}, {0, 255, 255, 120},
                                 {255, 0, 255, 255}, {0, 0, 0, 0}, kGreen, kRed, {0, 0, 0, 0}, kBlue}, 16);
    textures.addSolid("ball", {250, 250, 250, 180});
    Canvas window(textures.source()), reference(textures.source());

    Engine::Scene scene;
    backdrop(scene);
    Engine::Node& arrow = spriteAt(scene, "arrow", 240, 600, 1, "arrow");
    arrow.renderer()->setSize({0.8f, 2.4f});
    arrow.setLocalRotation(-27.5f);
    Engine::Node& ball = spriteAt(scene, "ball", 100, 300, 20, "ball");
    ball.renderer()->setSortingOrder(3);
    EXPECT_EQ(window.update(scene), Redraw::Whole);

    // The ball crosses the arrow in small steps.
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ball.setLocalPosition({(190.0f + 9.0f * static_cast<float>(step) - 240) / 100, (400 - 560.0f) / 100, 0});
        ASSERT_EQ(window.update(scene), Redraw::Part);
        // The rectangles the ball was in and is in, not the arrow's.
        EXPECT_LT(window.drawer.redrawnArea(), 3 * 40 * 40);
        const Difference d = compare(window.pixels(), reference.draw(scene));
        EXPECT_EQ(d.pixels, 0) << "the most at " << d.x << ", " << d.y;
    }
    EXPECT_EQ(window.drawer.turnedPictures(), 1u) << "the arrow stood still: one picture";
}

TEST(SdlStandingFrames, EveryChangeIsSeenAndAFrameWithoutOneIsNotPlanned) {
    Textures textures;
    addBackdropTextures(textures);
    textures.add("tile", 2, 2, {{255, 0, 0, 200}, {0, 255, 0, 255}, {0, 0, 255, 120}, {255, 255, 255, 70}}, 8);
    Canvas window(textures.source()), reference(textures.source());

    Engine::Scene scene;
    scene.setSortingLayers({"Default", "Front"});
    backdrop(scene);
    Engine::Node& sprite = spriteAt(scene, "tile", 120, 200, 40, "sprite");
    // Kept from the start, as a caller may: changes through it count too.
    Engine::SpriteRenderer& kept = *sprite.renderer();
    Engine::Node& other = spriteAt(scene, "tile", 300, 250, 40, "other");
    Engine::Node& lineNode = scene.createNode("line");
    lineNode.setLocalPosition({0, -2, 0});
    Engine::LineRenderer& line = lineNode.addLineRenderer();
    line.points() = {{-1, 0}, {0, 0.4f}, {1, 0}};
    line.startWidth = line.endWidth = 0.08f;
    Engine::Node& maskNode = scene.createNode("mask");
    maskNode.setLocalPosition({1, 1, 0});
    Engine::SpriteMask& mask = maskNode.addMask();
    mask.setSize({0.6f, 0.4f});
    Engine::Node& masked = spriteAt(scene, "tile", 340, 300, 40, "masked");
    masked.setParent(&maskNode);
    Engine::Node* made = nullptr;
    Engine::Camera& camera = *scene.mainCamera();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a move", [&] { sprite.setLocalPosition({-1, 2.1f, 0}); }},
        {"a turn", [&] { sprite.setLocalRotation(20); }},
        {"a scale", [&] { sprite.setLocalScale({1.5f, 1, 1}); }},
        {"a world move", [&] { other.setWorldPosition({0.7f, 1.4f, 0}); }},
        {"a world turn", [&] { other.setOrientation(-15); }},
        {"a new parent", [&] { other.setParent(&maskNode); }},
        {"made inactive", [&] { other.setActive(false); }},
        {"made active", [&] { other.setActive(true); }},
        {"the renderer off", [&] { kept.setEnabled(false); }},
        {"and on", [&] { kept.setEnabled(true); }},
        {"another texture", [&] { kept.setTexture("glass"); }},
        {"another size", [&] { kept.setSize({0.6f, 0.3f}); }},
        {"the picture's shape", [&] { kept.fitPicture(1, 1); }},
        {"another order (under the backdrop)", [&] { kept.setSortingOrder(-1); }},
        {"another layer (over it)", [&] { kept.setSortingLayerName("Front"); }},
        {"the layers reordered", [&] { scene.setSortingLayers({"Front", "Default"}); }},
        {"and back", [&] { scene.setSortingLayers({"Default", "Front"}); }},
        {"a colour", [&] { kept.material().setMainColor({1, 0.5f, 0.5f, 0.8f}); }},
        {"a colour through the list", [&] { kept.materials().front().setMainColor({0.5f, 1, 0.5f, 1}); }},
        {"a texture window", [&] { kept.material().setMainTextureScale({0.5f, 0.5f}); }},
        {"a line point", [&] { line.setPoint(1, {0.3f, -0.5f}); }},
        {"line points", [&] { line.points()[0] = {-1.5f, 0.2f}; }},
        {"a line's width", [&] { line.startWidth = 0.2f; }},
        {"a line's colour", [&] { line.endColor = {0, 1, 1, 0.5f}; }},
        {"a loop", [&] { line.loop = true; }},
        {"fewer line points", [&] { line.setPointCount(2); }},
        {"an additive line", [&] { line.blend = Engine::LineRenderer::Blend::Additive; }},
        {"a mask's size", [&] { mask.setSize({0.3f, 0.4f}); }},
        {"a mask off", [&] { mask.setEnabled(false); }},
        {"the camera moves", [&] { camera.node().setLocalPosition({0.1f, 0, -10}); }},
        {"the camera zooms", [&] { camera.setHalfHeight(4.2f); }},
        {"the camera widens", [&] { camera.setAspect(0.65f); }},
        {"a node made", [&] {
             made = &spriteAt(scene, "tile", 200, 500, 40, "made");
         }},
        {"a node destroyed", [&] {
             scene.destroy(*made);
             scene.runFrame(0);  // frees it
         }},
    };
    EXPECT_EQ(window.update(scene), Redraw::Whole);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::size_t plans = window.drawer.plans();
        EXPECT_EQ(window.update(scene), Redraw::Nothing);
        EXPECT_EQ(window.drawer.plans(), plans) << "nothing changed: nothing planned";

        c.apply();
        EXPECT_NE(window.update(scene), Redraw::Nothing);
        EXPECT_EQ(window.drawer.plans(), plans + 1);
        const Difference d = compare(window.pixels(), reference.draw(scene));
        EXPECT_EQ(d.pixels, 0) << "the most at " << d.x << ", " << d.y;
    }

    // A setter given the value it has changes nothing.
    const std::size_t plans = window.drawer.plans();
    sprite.setLocalPosition(sprite.localPosition());
    kept.setTexture(kept.texture());
    camera.setHalfHeight(camera.halfHeight());
    EXPECT_EQ(window.update(scene), Redraw::Nothing);
    EXPECT_EQ(window.drawer.plans(), plans);

    // Pixels lost: drawn whole from the plan that stands.
    window.drawer.redrawAll();
    SDL_SetRenderDrawColor(window.renderer(), 255, 0, 255, 255);
    SDL_RenderClear(window.renderer());
    EXPECT_EQ(window.update(scene), Redraw::Whole);
    EXPECT_EQ(window.drawer.plans(), plans);
    EXPECT_EQ(compare(window.pixels(), reference.draw(scene)).pixels, 0);
}

}  // namespace
