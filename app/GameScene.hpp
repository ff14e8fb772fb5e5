#pragma once
// The whole game as one scene: every behaviour type registered, the scene
// files of art/scenes loaded, the camera fitted, the stage made and
// started (the menu shows at once), the banner object in place. The app
// runs it in the window; the end-to-end tests run it on the headless
// backend with fake services.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneDescription.hpp"
#include "engine/Services.hpp"

class Stage;
class FlowAds;

class GameScene {
public:
    // The advance widths of a bitmap font's characters ("font1", "font2"),
    // in design units; empty: the text layout's fixed widths.
    using GlyphWidths = std::function<std::vector<float>(std::string_view font)>;

    // The scene files, in load order (the stage's last: it sets the layers).
    static const std::vector<std::string>& sceneFiles();
    static std::string sceneDirectory();
    // The scene files read and checked, not applied, in load order;
    // nothing (with log lines) when one is missing or invalid. Safe on any
    // thread: the app reads them on a worker while the window opens.
    static std::optional<std::vector<Engine::SceneDescription>> readSceneFiles();
    // The textures the first page (the menu) draws, with the labels' glyph
    // sheets: the pictures to make before the first frame. Empty when the
    // stage or its first page is not there.
    static std::vector<std::string> firstPageTextures(const std::vector<Engine::SceneDescription>& files);

    // The services outlive the scene (the composition root owns them).
    explicit GameScene(const Engine::Services& services, GlyphWidths widths = {});
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Loads and starts; false (with log lines) when a scene file is missing
    // or invalid or the stage template is not there.
    bool start();
    // The same with the files already read.
    bool start(std::vector<Engine::SceneDescription> files);

    Engine::Runtime& runtime() { return runtime_; }
    Engine::Scene& scene() { return runtime_.scene(); }
    Stage* stage() const { return stage_.get(); }
    FlowAds* banner() const;

    void step(int frames = 1);

private:
    Engine::Runtime runtime_;
    GlyphWidths widths_;
    Handle<Stage> stage_;
    Handle<FlowAds> banner_;
};
