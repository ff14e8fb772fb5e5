/*
 * Carries out page changes in two phases. The starting phase moves the current page into
 * PreGameView, builds the new one into CurGameView and starts the camera tween; the finishing
 * phase drops the old page, puts the camera back and shows the new page. The finish comes from the
 * tween's completion message, or directly when there is no page to leave, no camera to move, or a
 * new change cuts in. The sliding_ flag is set between the two, and a page handle can read null at
 * any step, so it is checked before each use.
 */
#include "shell/PageEffectsManager.hpp"

#include <exception>
#include <string>

#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/ScreenAdaptation.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Trace.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageInterface.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::CoordinateSystem;
using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Utils::Log;

namespace {

// Runs one page hook; whatever it throws is logged and dropped, so a
// faulty page never stops a page change half-way.
template <class F>
void guarded(std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error("page " + std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::error("page " + std::string(what) + " failed");
    }
}

// Null when the constructor found no screen adaptation on the main camera; callers then leave out
// the camera moves.
Engine::Node* cameraNode(const PageEffectsManager& m) {
    ScreenAdaptation* c = m.CameraObject.get();
    return c ? &c->node() : nullptr;
}

}  // namespace

PageEffectsManager::PageEffectsManager(Stage& owner) : stage(&owner) {
    GAME_STATE = GameConfig::MENU_INDEX;
    Engine::Camera* camera = owner.node().scene().mainCamera();
    ScreenAdaptation* fit = camera ? camera->node().behaviour<ScreenAdaptation>() : nullptr;
    if (fit) {
        CameraObject = fit;
        fit->Adaptation();
    } else {
        Log::error("PageEffectsManager: the scene's camera has no screen adaptation; the screen is not fitted");
    }
    // GAME_STATE must be set by now, since MoveScene picks the template from it. PreGameView is
    // still empty, so the first page is shown at once, without a slide.
    ChangeScene(true, "Come", Hashtable{});
}

PageEffectsManager::~PageEffectsManager() = default;

void PageEffectsManager::GoToPage(int Page_id, const Hashtable* Para) { change(Page_id, Para, "Come"); }

void PageEffectsManager::BackToPage(int Page_id, const Hashtable* Para) { change(Page_id, Para, "Back"); }

void PageEffectsManager::change(int Page_id, const Hashtable* Para, std::string_view direct) {
    if (sliding_) {
        // Only one page may be leaving: the running slide ends here, as it
        // would have at its end, before the next one starts.
        if (Engine::Node* cam = cameraNode(*this)) Engine::ObjectTween::Stop(*cam);
        // Finishing here disposes the page in PreGameView, which the shift below would otherwise
        // overwrite. The page that was sliding in gets its OnShow with an empty table before it
        // becomes the leaving page.
        ChangeScene(false, "Come", Hashtable{});
    }
    PreGameView = CurGameView;
    // An empty CurGameView is what makes MoveScene build a page. The ids are not compared, so
    // going to the page already shown makes a fresh one.
    CurGameView.reset();
    GAME_BEFORE_STATE = GAME_STATE;
    GAME_STATE = Page_id;
    const Hashtable empty;
    ChangeScene(true, direct, Para ? *Para : empty);
}

void PageEffectsManager::ChangeScene(bool move, std::string_view MoveDirect, const Hashtable& Para) {
    if (move) {
        MoveScene(MoveDirect, Para);
        return;
    }
    // Cleared before any page hook runs, so a page change asked for from Dispose or OnShow is not
    // taken for one that interrupts a slide.
    sliding_ = false;
    ChearBeforeScene();
    // The page and the camera go back in the same call, so the page stays in view. The camera
    // keeps its y.
    if (PageInterface* cur = CurGameView.get()) cur->SetFlashPostion(0, 0);
    if (Engine::Node* cam = cameraNode(*this)) {
        const Engine::Vec3 p = cam->localPosition();
        cam->setLocalPosition({0, p.y, -10});
    }
    InitCurentScene(Para);
}

void PageEffectsManager::MoveScene(std::string_view direct, const Hashtable& Para) {
    if (!CurGameView.get()) {
        // Page ids count from 1 and the stage's templates from 0: page 3 uses template 2.
        const std::string link = stage->getPagePrefabs(GAME_STATE - 1);
        Engine::Node* n = link.empty() ? nullptr : stage->node().scene().instantiate(link);
        PageInterface* page = n ? n->behaviour<PageInterface>() : nullptr;
        if (!page) {
            Log::error("PageEffectsManager: no page template for page " + std::to_string(GAME_STATE));
            if (n) stage->node().scene().destroy(*n);
            return;
        }
        CurGameView = page;
        stage->addChild(page, true);
        guarded("OnInit", [&] { page->OnInit(GAME_STATE); });
    }
    PageInterface* page = CurGameView.get();
    if (!page) return;  // disposed by its own OnInit
    float pageX = 0, viewX = 0;
    if (direct == "Come") {
        if (!PreGameView.get()) {
            ChangeScene(false, "Come", Para);
            return;
        }
        // The same one-screen distance in two units: the page is placed in Flash units, the camera
        // moves in engine units.
        pageX = CoordinateSystem::Flash_Clip_width;
        viewX = CoordinateSystem::Engine_DesignWidth;
    } else if (direct == "Back") {
        pageX = -CoordinateSystem::Flash_Clip_width;
        viewX = -CoordinateSystem::Engine_DesignWidth;
    } else {
        return;
    }
    page->x(pageX);
    Engine::Node* cam = cameraNode(*this);
    if (!cam) {
        // Nothing to slide: the change completes at once.
        ChangeScene(false, "Come", Para);
        return;
    }
    sliding_ = true;
    // The parameters travel as a shared copy, because Para may be a local of change() that is gone
    // long before the slide ends. The completion message goes to the stage.
    Engine::ObjectTween::MoveTo(*cam, Hashtable{{"x", viewX},
                                                {"time", SLIDE_SECONDS},
                                                {"easetype", "easeOutExpo"},
                                                {"oncomplete", "ChangeSceneComplete"},
                                                {"oncompletetarget", Value(static_cast<const Object*>(stage))},
                                                {"oncompleteparams", Value(std::make_shared<Hashtable>(Para))}});
}

void PageEffectsManager::ChearBeforeScene() {
    PageInterface* pre = PreGameView.get();
    // The handle is emptied before the page's Dispose runs, so a nested call finds nothing to
    // dispose a second time.
    PreGameView.reset();
    if (!pre) return;
    if (FlowAds* banner = stage->FlowAdsObject()) banner->HideFlowAds();
    stage->removeChild(pre, false);
    guarded("Dispose", [&] { pre->pageDispose(); });
}

void PageEffectsManager::InitCurentScene(const Hashtable& Para) {
    // Traced before OnShow, so if the page asks for another change from there, its own entry still
    // comes first.
    if (Engine::Trace* t = Engine::Trace::of(stage->node().scene())) {
        if (const PageInterface* shown = CurGameView.get()) t->page(GAME_STATE, Engine::Trace::typeName(typeid(*shown)));
    }
    if (PageInterface* cur = CurGameView.get()) guarded("OnShow", [&] { cur->OnShow(Para); });
}
