// bubbles-scene: a level of the real rules in the game view, played by the
// built-in aiming bot through the pointer, on the headless backend.
//
//   bubbles-scene [--scene FILE] [--level N] [--seed S] [--frames N]
//                 [--aim DEGREES] [--screenshot FILE.png]
//
// Without --frames it plays until a shot bursts a group, fires the next shot
// at once and stops a tenth of a second later: the picture then shows the
// field, the burst under way, a bubble in flight and the preview row. With
// --frames it plays exactly that many frames, one shot whenever the launcher
// is ready and the field has settled. With --aim (and without --frames: on
// the dealt field) it then presses on the game area and holds the aim at
// that angle, so the picture shows the aim guide.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "art/ArtLibrary.hpp"
#include "core/Log.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "game/SimBot.hpp"
#include "game/Timeout.hpp"
#include "tools/GamePlayScene.hpp"

namespace {

constexpr const char* kUsage =
    "usage: bubbles-scene [--scene FILE] [--level N] [--seed S] [--frames N] [--aim DEGREES]\n"
    "                     [--screenshot FILE.png]\n";

bool readAngle(const char* text, float& out) {
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (!end || *end != '\0' || end == text || !(v > -90.0f && v < 90.0f)) return false;
    out = v;
    return true;
}

bool readInt(const char* text, long long min, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || end == text || v < min) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenePath = GamePlayScene::defaultScenePath();
    std::string screenshot;
    long long level = 3, seed = 7, frames = -1;
    float aim = 0;
    bool aiming = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--scene" && hasValue) {
            scenePath = argv[++i];
        } else if (a == "--screenshot" && hasValue) {
            screenshot = argv[++i];
        } else if (a == "--level" && hasValue && readInt(argv[i + 1], 1, level)) {
            ++i;
        } else if (a == "--seed" && hasValue && readInt(argv[i + 1], 0, seed)) {
            ++i;
        } else if (a == "--frames" && hasValue && readInt(argv[i + 1], 1, frames)) {
            ++i;
        } else if (a == "--aim" && hasValue && readAngle(argv[i + 1], aim)) {
            aiming = true;
            ++i;
        } else {
            std::fprintf(stderr, "bubbles-scene: bad argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    const std::string json = GamePlayScene::readSceneFile(scenePath);
    if (json.empty()) return 1;
    GamePlayScene scene(json, static_cast<std::uint64_t>(seed));
    if (!scene.ok()) return 1;
    GamePlayPage& page = *scene.page();
    page.startLevel(static_cast<int>(level), 0);
    const SimBot bot;

    constexpr int kSettleFrames = 40;
    constexpr int kMaxFrames = 20000;
    int shots = 0;
    long long run = 0;
    int readySince = 0;
    bool showcase = frames < 0 && !aiming;
    if (aiming && frames < 0) frames = 0;
    bool burstSeen = false;
    long long stopAt = -1;
    while (frames < 0 ? run < kMaxFrames : run < frames) {
        if (stopAt >= 0 && run >= stopAt) break;
        const GameLogic* logic = page.logic();
        if (!logic || logic->gameStatus() != GameLogic::GAME_STATUS_STARTED) break;
        if (scene.readyToShoot()) {
            const Timeout* t = page.timeoutObject();
            const bool bursting = t && t->doNum() > 0;
            if (showcase && bursting && !burstSeen) {
                // Fire at once: the next shot flies while the group bursts.
                burstSeen = true;
                scene.aimAndShoot(bot.chooseAngle(*logic));
                ++shots;
                run += 3;
                stopAt = run + 6;
                continue;
            }
            if (++readySince >= kSettleFrames && !burstSeen) {
                scene.aimAndShoot(bot.chooseAngle(*logic));
                ++shots;
                run += 3;
                readySince = 0;
                continue;
            }
        }
        scene.step();
        ++run;
    }

    if (aiming) {
        for (int i = 0; i < kMaxFrames && !scene.readyToShoot(); ++i) scene.step();
        scene.aimAt(aim);
        // The launcher's bubble finishes appearing.
        scene.step(40);
    }

    const GameLogic* logic = page.logic();
    std::printf("{\"level\":%lld,\"frames\":%lld,\"shots\":%d,\"score\":%d,\"graphics\":%zu,\"status\":%d}\n", level,
                run, shots, page.score(), page.view() ? page.view()->numBubbleGraphics() : 0,
                logic ? logic->gameStatus() : -1);

    if (!screenshot.empty()) {
        Art::ArtLibrary art;
        Engine::Sdl::OffscreenRenderer renderer(Engine::Sdl::artTextureSource(art));
        if (!renderer.saveScreenshot(scene.scene(), screenshot)) return 1;
        std::printf("screenshot: %s\n", screenshot.c_str());
    }
    return 0;
}
