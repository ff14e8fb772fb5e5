// The window draws only what changed: frames where nothing changed are not
// drawn, frames where a few things changed are drawn again in the
// rectangles they touched. What it shows must stay, pixel for pixel, what
// drawing everything again shows, whatever moves, turns, scales, appears,
// goes, changes colour or order, and after its pixels were lost.
#include "engine/backend/sdl/SdlBackend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/LineRenderer.hpp"
#include "engine/Material.hpp"
#include "engine/SpriteMask.hpp"
#include "tests/engine/sdl/SdlTestSupport.hpp"

namespace Engine::Sdl {
void PrintTo(SdlBackend::Redraw r, std::ostream* os) {
    *os << (r == SdlBackend::Redraw::Nothing ? "Nothing" : r == SdlBackend::Redraw::Part ? "Part" : "Whole");
}
}  // namespace Engine::Sdl

namespace {

using namespace SdlTest;
using Engine::Sdl::SdlBackend;
using Engine::Sdl::SdlBackendOptions;
using Redraw = SdlBackend::Redraw;

// The logical screen at one window pixel each (the partial path needs it),
// small enough for the dummy display.
constexpr int kW = 240, kH = 400;

std::unique_ptr<SdlBackend> openWindow(Textures& textures, bool reuse) {
    SdlBackendOptions o;
    o.windowWidth = o.logicalWidth = kW;
    o.windowHeight = o.logicalHeight = kH;
    o.paced = false;
    o.vsync = false;
    o.reuse = reuse;
    o.textures = textures.source();
    return SdlBackend::create(std::move(o));
}

// The id of the only window open now.
Uint32 onlyWindow() {
    Uint32 found = 0;
    for (Uint32 id = 1; id < 1024; ++id) {
        if (SDL_GetWindowFromID(id)) found = id;
    }
    return found;
}

struct Difference {
    int pixels = 0;
    std::uint32_t x = 0, y = 0;  // the first one
};
Difference compare(const Engine::Image& a, const Engine::Image& b) {
    Difference d;
    for (std::uint32_t y = 0; y < a.height(); ++y) {
        for (std::uint32_t x = 0; x < a.width(); ++x) {
            if (pixel(a, x, y) == pixel(b, x, y)) continue;
            if (d.pixels++ == 0) d.x = x, d.y = y;
        }
    }
    return d;
}

// A design point to world units, the way spriteAt places sprites (the
// logical screen shows the 480 x 800 design at half size).
Engine::Vec3 at(float dx, float dy) { return {(dx - 240) / 100, (400 - dy) / 100, 0}; }

class SdlRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures at their own size are plain copies: 2 design units a pixel.
        std::vector<Rgba> cells;
        for (int i = 0; i < 15; ++i) {
            cells.push_back({static_cast<std::uint8_t>(40 + 13 * i), static_cast<std::uint8_t>(200 - 11 * i),
                             static_cast<std::uint8_t>((i * 97) % 256), 255});
        }
        textures.add("back", 3, 5, cells, 80);  // the whole screen
        textures.add("glass", 2, 2, {{40, 120, 255, 128}, {255, 255, 0, 90}, {0, 255, 90, 160}, {250, 40, 40, 60}},
                     32);
        textures.add("tile", 2, 2, {{255, 0, 0, 200}, {0, 255, 0, 255}, {0, 0, 255, 120}, {255, 255, 255, 70}}, 8);

        shown = openWindow(textures, true);
        ASSERT_TRUE(shown) << "the dummy video driver must open a window (SDL_VIDEODRIVER=dummy)";
        window = onlyWindow();
        reference = openWindow(textures, false);
        ASSERT_TRUE(reference);
        shown->attach(scene);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // One frame in both windows; what the window shows against everything
    // drawn again.
    Difference frame() {
        shown->captureNextFrame();
        scene.runFrame(shown->beginFrame());
        shown->endFrame(scene);
        reference->captureNextFrame();
        reference->endFrame(scene);
        const Engine::Image a = shown->captured(), b = reference->captured();
        EXPECT_EQ(a.width(), static_cast<std::uint32_t>(kW));
        EXPECT_EQ(b.width(), static_cast<std::uint32_t>(kW));
        return compare(a, b);
    }
    void push(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = window;
        SDL_PushEvent(&e);
    }

    Textures textures;
    Engine::Scene scene;
    std::unique_ptr<SdlBackend> shown, reference;
    Uint32 window = 0;
};

struct Step {
    const char* what;
    std::function<void()> change;
    std::optional<Redraw> expected;  // none: either way is right
};

TEST_F(SdlRedraw, TheWindowShowsWhatDrawingEverythingShowsEveryFrame) {
    Engine::Node& back = spriteAt(scene, "back", 240, 400, 1, "back");
    back.renderer()->setSize({4.8f, 8});
    Engine::Node& pane = spriteAt(scene, "glass", 200, 380, 128, "pane");
    Engine::Node& mover = spriteAt(scene, "tile", 100, 150, 32, "mover");
    mover.renderer()->setSortingOrder(5);
    // Drawn scaled (24 pixels from 16): the mover's rectangles cut into it.
    spriteAt(scene, "tile", 160, 160, 48, "scaled");
    Engine::Node& turner = spriteAt(scene, "tile", 330, 600, 60, "turner");
    turner.setLocalRotation(10);
    // Its picture is in use already: a first upload redraws whole.
    Engine::Node& blinker = spriteAt(scene, "glass", 350, 300, 40, "blinker");
    blinker.renderer()->setEnabled(false);
    Engine::Node& lower = spriteAt(scene, "tile", 100, 600, 32, "lower");
    Engine::Node& upper = spriteAt(scene, "glass", 120, 610, 128, "upper");
    lower.renderer()->setSortingOrder(1);
    upper.renderer()->setSortingOrder(2);
    Engine::Node& lineNode = scene.createNode("line");
    lineNode.setLocalPosition(at(240, 700));
    Engine::LineRenderer& line = lineNode.addLineRenderer();
    line.points() = {{-1, 0}, {0, 0.3f}, {1, 0}};
    line.startWidth = line.endWidth = 0.08f;
    line.startColor = {1, 1, 0, 1};
    line.endColor = {0, 1, 1, 0.5f};
    Engine::Node& maskNode = scene.createNode("mask");
    maskNode.setLocalPosition(at(380, 480));
    maskNode.addMask().setSize({0.6f, 0.4f});
    Engine::Node& masked = spriteAt(scene, "tile", 350, 480, 32, "masked");
    masked.setParent(&maskNode);
    masked.setLocalPosition({-0.3f, 0, 0});

    // Small and see-through: where it goes, the rectangles drawn again cut
    // through what it lies on, which must not be blended twice.
    Engine::Node& passer = spriteAt(scene, "tile", 40, 780, 32, "passer");
    passer.renderer()->setSortingOrder(6);

    auto moveBy = [](Engine::Node& n, float dx, float dy) {
        Engine::Vec3 p = n.localPosition();
        p.x += dx / 100;
        p.y -= dy / 100;
        n.setLocalPosition(p);
    };
    const Step steps[] = {
        {"the first frame", [] {}, Redraw::Whole},
        {"nothing changes", [] {}, Redraw::Nothing},
        {"the mover goes over the pane", [&] { moveBy(mover, 27, 9); }, Redraw::Part},
        {"and into the scaled sprite", [&] { moveBy(mover, 25, 3); }, Redraw::Part},
        {"and across it", [&] { moveBy(mover, 19, 0); }, Redraw::Part},
        {"a sprite appears", [&] { blinker.renderer()->setEnabled(true); }, Redraw::Part},
        {"it changes colour", [&] { blinker.renderer()->material().setMainColor({0.2f, 1, 0.5f, 0.6f}); },
         Redraw::Part},
        {"it goes", [&] { blinker.renderer()->setEnabled(false); }, Redraw::Part},
        {"a turned sprite turns", [&] { turner.setLocalRotation(37); }, Redraw::Part},
        {"two sprites change which is on top", [&] { lower.renderer()->setSortingOrder(3); }, Redraw::Part},
        {"a line bends", [&] { line.points()[1] = {0.2f, -0.4f}; }, Redraw::Part},
        {"a masked sprite slides across its mask's edge", [&] { moveBy(masked, 45, 5); }, Redraw::Part},
        {"something lands on a corner of the masked sprite", [&] { passer.setLocalPosition(at(372, 466)); },
         Redraw::Part},
        {"on a corner of the turned sprite", [&] { passer.setLocalPosition(at(296, 566)); }, Redraw::Part},
        {"on the line", [&] { passer.setLocalPosition(at(180, 706)); }, Redraw::Part},
        {"a move of a fraction of a pixel", [&] { moveBy(mover, 0.3f, 0.3f); }, std::nullopt},
        {"the still layers change", [&] { moveBy(pane, -7, 11); },
         Redraw::Part},
        {"nothing changes again", [] {}, Redraw::Nothing},
        {"a picture is replaced under its name",
         [&] {
             Engine::Image red(16, 16);
             for (std::size_t i = 0; i < red.pixels().size(); i += 4) {
                 red.pixels()[i] = 255, red.pixels()[i + 3] = 255;
             }
             shown->addTexture("tile", red);
             reference->addTexture("tile", red);
         },
         Redraw::Whole},
        {"the background moves: everything changes", [&] { moveBy(back, 2, 0); }, Redraw::Whole},
        {"a small change after a whole frame", [&] { moveBy(mover, -30, 20); }, Redraw::Part},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const Difference d = frame();
        EXPECT_EQ(d.pixels, 0) << "first at " << d.x << ", " << d.y;
        if (s.expected) {
            EXPECT_EQ(shown->lastRedraw(), *s.expected);
        }
        if (shown->lastRedraw() == Redraw::Part) {
            EXPECT_LT(shown->lastRedrawnArea(), kW * kH / 2);
        }
    }
}

TEST_F(SdlRedraw, AWindowThatLostItsPixelsIsDrawnWholeWhenExposed) {
    spriteAt(scene, "glass", 240, 400, 128, "pane");
    spriteAt(scene, "tile", 100, 100, 32, "tile");
    frame();
    // Something else painted over the window (its pixels are not ours
    // between presents once the display says they were lost).
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(window));
    ASSERT_TRUE(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
    for (Uint8 event : {Uint8{SDL_WINDOWEVENT_EXPOSED}, Uint8{SDL_WINDOWEVENT_SIZE_CHANGED},
                        Uint8{SDL_WINDOWEVENT_RESTORED}, Uint8{SDL_WINDOWEVENT_SHOWN}}) {
        SCOPED_TRACE(int{event});
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
        push(event);
        EXPECT_EQ(frame().pixels, 0);
        EXPECT_EQ(shown->lastRedraw(), Redraw::Whole);
        EXPECT_EQ(frame().pixels, 0);
        EXPECT_EQ(shown->lastRedraw(), Redraw::Nothing);
    }
}

}  // namespace
