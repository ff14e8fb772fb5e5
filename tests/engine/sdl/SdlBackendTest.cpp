// The window backend under SDL's dummy video driver: it opens, draws, turns
// SDL input into the scene's pointer, and survives a render-target reset.
#include "engine/backend/sdl/SdlBackend.hpp"

#include "engine/backend/sdl/OffscreenRenderer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/BoxCollider2D.hpp"
#include "engine/backend/sdl/PointerInput.hpp"
#include "tests/engine/Probe.hpp"
#include "tests/engine/sdl/SdlTestSupport.hpp"

namespace {

using namespace SdlTest;
using Engine::Sdl::SdlBackend;
using Engine::Sdl::SdlBackendOptions;

// The id of the one window this process has open (the backend's): events
// are addressed to it so the renderer maps their coordinates.
Uint32 windowId() {
    // SDL numbers windows from 1 and never uses 0, so 0 can stand for "no window". The ids are
    // scanned rather than taken to be 1, since an earlier test in the same process may have used
    // the low ones.
    for (Uint32 id = 1; id < 256; ++id) {
        if (SDL_GetWindowFromID(id)) return id;
    }
    return 0;
}

// Half the logical size: windows must fit the dummy display (1024 x 768) or
// the backend shrinks them.
constexpr int kScale = 2;

// Returns null when no window can be opened. Only the window size is set here; the logical size
// stays at the options' default, which the tests see as 480 x 800. The texture source keeps a
// pointer to `textures`, so that object must outlive the backend.
std::unique_ptr<SdlBackend> openWindow(Textures& textures, int width = 240, int height = 400) {
    SdlBackendOptions o;
    o.windowWidth = width;
    o.windowHeight = height;
    o.paced = false;
    o.vsync = false;
    o.textures = textures.source();
    return SdlBackend::create(std::move(o));
}

// Public: the gesture table drives the fixture from outside.
class SdlBackendTest : public ::testing::Test {
public:
    void SetUp() override {
        textures.addSolid("red", kRed);
        backend = openWindow(textures);
        ASSERT_TRUE(backend) << "the dummy video driver must open a window (SDL_VIDEODRIVER=dummy)";
        backend->attach(scene);
        // Opening a window queues events of its own. They are dropped here so that a test's first
        // frame sees only what the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        window = windowId();
        ASSERT_NE(window, 0u);
    }
    // SDL's event queue belongs to the process, not to the backend: anything left in it would
    // reach the next test.
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // The comma fixes the order: beginFrame supplies runFrame's argument, and endFrame comes after
    // the scene has run. Events pushed before the call count in this very frame.
    void frame() { scene.runFrame(backend->beginFrame()), backend->endFrame(scene); }

    // Takes logical pixels and divides them down to window pixels, as a real mouse would report
    // them: (380, 400) is sent as (190, 200). The division is whole-numbered, so an odd coordinate
    // would come back one lower; use even ones.
    void pushMouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the fields must go into the member that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window;
            e.motion.which = which;
            e.motion.x = x / kScale;
            e.motion.y = y / kScale;
        } else {
            e.button.windowID = window;
            e.button.which = which;
            e.button.button = button;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x / kScale;
            e.button.y = y / kScale;
        }
        SDL_PushEvent(&e);
    }
    // Fingers come as fractions of the window from 0 to 1, so kScale plays no part. The default
    // touch id stands for an ordinary touch device, as opposed to SDL_MOUSE_TOUCHID.
    void pushFinger(Uint32 type, float x, float y, SDL_FingerID finger = 1, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.windowID = window;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // A pressable sprite around a design point.
    Engine::Node& button(const char* name, float dx, float dy) {
        Engine::Node& n = spriteAt(scene, "red", dx, dy, 40, name);
        // In engine units, 100 design units each: 0.4 matches the sprite's 40. A button at x = 100
        // therefore answers from 80 to 120, well clear of one at 380.
        n.addCollider().setSize({0.4f, 0.4f});
        n.addBehaviour<Probe>(journal, 0u);
        return n;
    }

    // Before the scene: its end-of-life hooks write here when it goes.
    Journal journal;
    // Members are destroyed from the last to the first, so the backend goes while the textures its
    // source points to still exist.
    Textures textures;
    Engine::Scene scene;
    std::unique_ptr<SdlBackend> backend;
    Uint32 window = 0;
};

TEST_F(SdlBackendTest, OpensWithTheSoftwareRendererAndTheLogicalScreen) {
    EXPECT_EQ(backend->rendererName(), "software");
    // The scene is given the logical size, although the window is only 240 x 400.
    EXPECT_EQ(scene.screenSize(), (Engine::Vec2{480, 800}));
    EXPECT_GT(backend->framePeriod(), 0.0);
    EXPECT_GE(backend->beginFrame(), 0.0);
    EXPECT_FALSE(backend->quitRequested());
}

TEST_F(SdlBackendTest, DrawsSpritesWhereTheirDesignPositionSays) {
    spriteAt(scene, "red", 120, 300, 40);
    // The capture has to be asked for before the frame it is to take.
    backend->captureNextFrame();
    frame();
    // The window's own pixels: the logical screen at half size.
    const Engine::Image image = backend->captured();
    ASSERT_EQ(image.width(), 480u / kScale);
    ASSERT_EQ(image.height(), 800u / kScale);
    // The sprite covers 100 to 140 across and 280 to 320 down, which is 50 to 70 and 140 to 160 in
    // the window. The second point, (67, 142), is just inside the top right corner; the third, x =
    // 72, is just past the right edge.
    EXPECT_EQ(pixel(image, 120 / kScale, 300 / kScale), kRed);
    EXPECT_EQ(pixel(image, 135 / kScale, 285 / kScale), kRed);
    EXPECT_EQ(pixel(image, 145 / kScale, 300 / kScale), kBlack);
    EXPECT_TRUE(backend->captured().empty()) << "a capture is handed over once";
}

TEST_F(SdlBackendTest, TexturesAreUploadedAgainAfterARenderTargetReset) {
    spriteAt(scene, "red", 240, 400);
    frame();
    frame();
    // Two frames, one upload: the second frame reuses the texture.
    EXPECT_EQ(backend->textureUploads(), 1u);
    for (Uint32 type : {Uint32{SDL_RENDER_TARGETS_RESET}, Uint32{SDL_RENDER_DEVICE_RESET}}) {
        // Counted anew for each event, so the second reset must cause an upload of its own.
        const std::size_t before = backend->textureUploads();
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        backend->captureNextFrame();
        frame();
        EXPECT_EQ(backend->textureUploads(), before + 1);
        EXPECT_EQ(pixel(backend->captured(), 240 / kScale, 400 / kScale), kRed);
    }
}

TEST_F(SdlBackendTest, QuitEventAsksToStop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    frame();
    EXPECT_TRUE(backend->quitRequested());
}

TEST_F(SdlBackendTest, MousePressAndReleaseReachTheColliderUnderThePointer) {
    button("left", 100, 400);
    button("right", 380, 400);
    // Starts over neither button, so the press has to use its own position.
    pushMouse(SDL_MOUSEMOTION, 300, 100);
    pushMouse(SDL_MOUSEBUTTONDOWN, 380, 400);
    frame();
    EXPECT_TRUE(scene.pointerIsDown());
    // Moves onto the left button while the press is held; the journal must still name only the
    // right one. Of the three frames, the first gives down, the second held and the third up.
    pushMouse(SDL_MOUSEMOTION, 100, 400);
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 100, 400);
    frame();
    EXPECT_FALSE(scene.pointerIsDown());
    EXPECT_EQ(scene.pointerScreenPosition(), (Engine::Vec2{100, 400}));
    // The release goes to the node the press began on.
    EXPECT_EQ(journal, (Journal{"right.down", "right.held", "right.up"}));
}

struct Gesture {
    const char* what;
    std::function<void(SdlBackendTest&)> push;
    Journal expected;
};

class SdlInputTable : public SdlBackendTest {};

// Each gesture is queued whole and handled in a single frame, so a tap gives down and up with no
// held between them.
TEST_F(SdlInputTable, TouchAndMouseAreOnePointer) {
    const float fx = 100.0f / 480, fy = 400.0f / 800;  // the left button, as a finger sees it
    const Gesture cases[] = {
        {"a finger taps", [&](SdlBackendTest& t) {
             t.pushFinger(SDL_FINGERDOWN, fx, fy);
             t.pushFinger(SDL_FINGERUP, fx, fy);
         },
         {"left.down", "left.up"}},
        {"a finger with its synthetic mouse counts once", [&](SdlBackendTest& t) {
             t.pushFinger(SDL_FINGERDOWN, fx, fy);
             // SDL_TOUCH_MOUSEID marks mouse events that SDL makes from a touch. The motion to 380
             // would pull the pointer off the left button if it counted.
             t.pushMouse(SDL_MOUSEBUTTONDOWN, 100, 400, SDL_TOUCH_MOUSEID);
             t.pushMouse(SDL_MOUSEMOTION, 380, 400, SDL_TOUCH_MOUSEID);
             t.pushMouse(SDL_MOUSEBUTTONUP, 100, 400, SDL_TOUCH_MOUSEID);
             t.pushFinger(SDL_FINGERUP, fx, fy);
         },
         {"left.down", "left.up"}},
        {"a mouse with its synthetic finger counts once", [&](SdlBackendTest& t) {
             t.pushMouse(SDL_MOUSEBUTTONDOWN, 100, 400);
             // The reverse case: SDL_MOUSE_TOUCHID marks finger events made from the mouse.
             t.pushFinger(SDL_FINGERDOWN, fx, fy, 1, SDL_MOUSE_TOUCHID);
             t.pushFinger(SDL_FINGERUP, fx, fy, 1, SDL_MOUSE_TOUCHID);
             t.pushMouse(SDL_MOUSEBUTTONUP, 100, 400);
         },
         {"left.down", "left.up"}},
        {"a second finger is ignored", [&](SdlBackendTest& t) {
             t.pushFinger(SDL_FINGERDOWN, fx, fy, 1);
             // This finger lands on the right button and lifts while the first is still down;
             // neither event may start a press or end the first one's.
             t.pushFinger(SDL_FINGERDOWN, 380.0f / 480, fy, 2);
             t.pushFinger(SDL_FINGERUP, 380.0f / 480, fy, 2);
             t.pushFinger(SDL_FINGERUP, fx, fy, 1);
         },
         {"left.down", "left.up"}},
        {"a mouse press during a touch is ignored", [&](SdlBackendTest& t) {
             t.pushFinger(SDL_FINGERDOWN, fx, fy);
             // Sent as a real mouse (which is 0), so it is ignored because the finger holds the
             // pointer, not because of its id.
             t.pushMouse(SDL_MOUSEBUTTONDOWN, 380, 400);
             t.pushMouse(SDL_MOUSEBUTTONUP, 380, 400);
             t.pushFinger(SDL_FINGERUP, fx, fy);
         },
         {"left.down", "left.up"}},
        {"the right button does not press", [&](SdlBackendTest& t) {
             t.pushMouse(SDL_MOUSEBUTTONDOWN, 100, 400, 0, SDL_BUTTON_RIGHT);
             t.pushMouse(SDL_MOUSEBUTTONUP, 100, 400, 0, SDL_BUTTON_RIGHT);
         },
         {}},
        {"losing focus cancels a held press", [&](SdlBackendTest& t) {
             t.pushMouse(SDL_MOUSEBUTTONDOWN, 100, 400);
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
             e.window.windowID = t.window;
             SDL_PushEvent(&e);
             t.pushMouse(SDL_MOUSEBUTTONUP, 100, 400);  // the stray release changes nothing
         },
         {"left.down", "left.cancel"}},
    };
    // One pair of buttons serves all the cases, so each gesture must end with the pointer up or it
    // would spill into the next.
    button("left", 100, 400);
    button("right", 380, 400);
    for (const Gesture& g : cases) {
        SCOPED_TRACE(g.what);
        journal.clear();
        g.push(*this);
        frame();
        EXPECT_EQ(journal, g.expected);
        EXPECT_FALSE(scene.pointerIsDown());
    }
}

TEST(SdlBackendLetterbox, PointerIsInLogicalPixelsInAWideWindow) {
    Textures textures;
    auto backend = openWindow(textures, 480, 400);  // half scale, bars of 120 pixels either side
    ASSERT_TRUE(backend);
    Engine::Scene scene;
    backend->attach(scene);
    EXPECT_EQ(scene.screenSize(), (Engine::Vec2{480, 800}));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const Uint32 window = windowId();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    // The 480 x 800 screen fits a 480 x 400 window at half scale, 240 wide, leaving (480 - 240) /
    // 2 = 120 at each side. The press at (170, 150) maps back to ((170 - 120) * 2, 150 * 2) =
    // (100, 300).
    e.button.x = 120 + 100 / kScale;
    e.button.y = 300 / kScale;
    SDL_PushEvent(&e);
    scene.runFrame(backend->beginFrame());
    EXPECT_EQ(scene.pointerScreenPosition(), (Engine::Vec2{100, 300}));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(SdlBackendNoDisplay, CreationFailsWithALinePointingToHeadless) {
    // The overrides last until the end of the test, then put the former values back for the tests
    // that follow.
    EnvOverride driver("SDL_VIDEODRIVER", "x11");
    EnvOverride display("DISPLAY", nullptr);
    EnvOverride wayland("WAYLAND_DISPLAY", nullptr);
    LogCapture log;
    Textures textures;
    EXPECT_FALSE(openWindow(textures));
    // Fatal on purpose: the checks below index the first line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot open a window"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("no display"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("--headless"), std::string::npos) << log.lines[0];
}

}  // namespace

// The window keeps still background layers composed in one texture: what
// it shows must stay exactly what drawing every layer each frame shows, as
// things move over the still part and as the still part itself changes.
TEST(SdlStaticLayers, TheComposedBackgroundShowsExactlyWhatDrawingItAllShows) {
    Textures textures;
    textures.addSolid("red", kRed);
    // Half transparent, so what lies beneath and the order of blending show in the result.
    textures.addSolid("glass", {40, 120, 255, 128});
    SdlBackendOptions o;
    o.windowWidth = o.logicalWidth = 240;  // output at scale 1: the composed path is on
    o.windowHeight = o.logicalHeight = 400;
    o.paced = false;
    o.vsync = false;
    o.textures = textures.source();
    auto backend = SdlBackend::create(std::move(o));
    ASSERT_TRUE(backend);
    Engine::Scene scene;
    backend->attach(scene);
    spriteAt(scene, "red", 240, 400, 400, "back");
    Engine::Node& pane = spriteAt(scene, "glass", 200, 380, 200, "pane");
    Engine::Node& mover = spriteAt(scene, "glass", 100, 100, 60, "mover");
    // Draws the same scene from the same textures with a renderer of its own, as the picture to
    // compare with.
    Engine::Sdl::OffscreenRenderer reference(textures.source());

    for (int f = 0; f < 8; ++f) {
        Engine::Vec3 p = mover.localPosition();
        p.x += 0.1f;  // the mover goes on every frame
        mover.setLocalPosition(p);
        // Frames 0 to 4 leave the pane still, frame 5 lowers it by 30 design units, and frames 6
        // and 7 leave it still in its new place.
        if (f == 5) {  // and once the still layers change too
            Engine::Vec3 q = pane.localPosition();
            q.y -= 0.3f;
            pane.setLocalPosition(q);
        }
        backend->captureNextFrame();
        scene.runFrame(backend->beginFrame());
        backend->endFrame(scene);
        const Engine::Image shown = backend->captured();
        const Engine::Image expected = reference.render(scene, 240, 400);
        ASSERT_EQ(shown.width(), expected.width());
        ASSERT_EQ(shown.height(), expected.height());
        int differing = 0;
        for (std::uint32_t y = 0; y < shown.height(); ++y) {
            for (std::uint32_t x = 0; x < shown.width(); ++x) {
                const Rgba a = pixel(shown, x, y), b = pixel(expected, x, y);
                // A channel may be off by 1 for rounding; beyond that the pixel counts, and not
                // one may. Alpha is not compared. The bytes are widened to int before subtracting,
                // so a negative difference is handled correctly.
                if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "frame " << f;
    }
}
