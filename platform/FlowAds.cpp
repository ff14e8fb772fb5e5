/*
 * Runs a small banner promoting an app: an animated icon, an optional scrolling caption and a
 * button that asks the host for the store page. Start hides the banner and begins loading the
 * icon; LoadCompleteHandle fills in the parts and sets loadAds, and only a later ShowFlowAds makes
 * it visible. Http and loadAds together hold the state: no Http means no load has begun, and Http
 * without loadAds means loading, failed or already pressed.
 */
#include "platform/FlowAds.hpp"

#include <algorithm>

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "data/Constant.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "display/AnimScale.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "effects/SoundBase.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/SpriteRenderer.hpp"
#include "platform/AndroidInterface.hpp"
#include "platform/UHttp.hpp"

using Tavolin::Core::Display::AnimScale;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Events::MouseEvent;
using Tavolin::Core::Fonts::MoveImageTxt;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

FlowAds::FlowAds(Engine::Node& node) : DisplayObjectContainer(node) {}

FlowAds::~FlowAds() = default;

void FlowAds::onBind(const Hashtable& fields) {
    DisplayObjectContainer::onBind(fields);
    Para::read(&fields, "FlowAds", "Fonts_link", Fonts_link);
    // The parts are held as handles, and later code tests each get() for null, so a banner lacking
    // a part still works with the rest.
    Btn = Para::part<SimpleButton>(fields, "FlowAds", "Btn");
    ImageAnim = Para::part<AnimScale>(fields, "FlowAds", "ImageAnim");
    appInfo = Para::part<DisplayObjectContainer>(fields, "FlowAds", "appInfo");
}

void FlowAds::Start() {
    if (DisplayObjectContainer* info = appInfo.get()) {
        Engine::SpriteMask& m = info->mask();
        // The caption gets the same MASK_WIDTH, undivided, as its "textshowwidth", so the clipped
        // area and the scrolling text change together.
        m.setSize({MASK_WIDTH / 100, MASK_HEIGHT / 100});
        m.setEnabled(true);
    }
    ShowApp(false);
    CheckImage();
}

// Needs an icon, an app id, no retired mark for that id and a network not known to be down. The
// mark is kept per app id, so pressing one app's banner does not rule out another's.
bool FlowAds::CanShow() const {
    const GameData& store = GameData::getInstance();
    return !store.flowtujian_icon.empty() && !store.flowtui_appleId.empty() &&
           publicMethods::ReadRawIntPrefs(retiredKey(store.flowtui_appleId)) != 1 && store.NetAvailable != 0;
}

void FlowAds::CheckImage() {
    if (display_mc_deleted || !CanShow()) return;
    std::unique_ptr<UHttp> loader = UHttp::forScene(node().scene());
    // Http stays empty here, so a later ShowFlowAds can try again.
    if (!loader) return;
    loader->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE, handler<&FlowAds::LoadCompleteHandle>(this));
    loader->addEventListener(UHttp::EVENT_HTTP_ERROR, handler<&FlowAds::LoadErrorHandle>(this));
    // Stored before Read: the completion always comes on a later frame, and
    // the loader's presence is what keeps this from running twice.
    Http = std::move(loader);
    const GameData& store = GameData::getInstance();
    Http->ReadIcon(store.flowtujian_icon, store.ImageServiceHost);
}

void FlowAds::LoadCompleteHandle() {
    UHttp* http = Http.get();
    const Engine::Image* picture = http ? http->GetTexture() : nullptr;
    AnimScale* anim = ImageAnim.get();
    // Leaving here keeps loadAds false and Http set, so the banner stays hidden and is not loaded
    // again.
    if (display_mc_deleted || !picture || !anim) return;
    const GameData& store = GameData::getInstance();

    if (Engine::SpriteRenderer* icon = anim->node().renderer()) {
        // If the texture cannot be added, the renderer keeps the picture it had.
        if (node().scene().addTexture(ICON_TEXTURE, *picture)) {
            icon->setTexture(ICON_TEXTURE);
            icon->setSortingLayerName("FlowAd");
            // The icon keeps its shape inside the square the scene gives it.
            icon->fitPicture(static_cast<float>(picture->width()), static_cast<float>(picture->height()));
        }
    }
    anim->Init(Hashtable{{"isLoop", true}, {"ScaleBig", 0.08f}, {"ScaleSmall", 0.12f}});

    DisplayObjectContainer* info = appInfo.get();
    if (store.flowAppInfo.empty()) {
        // No caption: the icon alone, without an empty caption frame.
        if (Engine::SpriteRenderer* frame = info ? info->node().renderer() : nullptr) frame->setEnabled(false);
    } else {
        // A node is made only when info exists, so a caption found below implies that info is not
        // null.
        Engine::Node* n = info ? node().scene().instantiate(Fonts_link) : nullptr;
        MoveImageTxt* caption = n ? n->behaviour<MoveImageTxt>() : nullptr;
        if (caption) {
            info->addChild(caption, true);
            const Hashtable para{{"fontWidth", 16.0f}, {"sortLayer", "FlowAd"}, {"sortId", 10},
                                 {"scale", 0.7f},      {"textshowwidth", MASK_WIDTH}};
            caption->Init("font2", store.flowAppInfo, &para);
        } else {
            Log::error("FlowAds: \"" + Fonts_link + "\" gives no scrolling text; the banner shows no caption");
            // The instantiated node has no text behaviour and was not attached to the banner, so
            // it would otherwise be left over in the scene.
            if (n) node().scene().destroy(*n);
        }
    }
    // Set even when the caption failed. It only marks the banner as ready; nothing appears until
    // the next ShowFlowAds.
    loadAds = true;
    // The picture now lives in the backend; the loader stays as the mark
    // that this process has loaded.
    http->Dispose();
}

void FlowAds::LoadErrorHandle() {
    // Not ready, and not retried in this process: the loader stays.
    if (UHttp* http = Http.get()) http->Dispose();
}

// May be called repeatedly. The call that starts a load does not show the banner when the load
// ends, so the caller has to ask again.
void FlowAds::ShowFlowAds(float xx, float yy) {
    if (display_mc_deleted) return;
    if (loadAds) {
        // Returns without hiding, so a banner already on screen stays when the network goes.
        if (GameData::getInstance().NetAvailable == 0) return;
        SetFlashPostion(xx, yy);
        ShowApp(true);
        return;
    }
    if (!Http) CheckImage();
}

void FlowAds::HideFlowAds() {
    if (loadAds) ShowApp(false);
}

void FlowAds::ShowApp(bool Show) {
    if (display_mc_deleted) return;
    DisplayObjectContainer* info = appInfo.get();
    SimpleButton* btn = Btn.get();
    AnimScale* anim = ImageAnim.get();
    // Built afresh on each call, so finding or removing the listener relies on handlers for the
    // same method and object comparing equal.
    const auto press = handler<&FlowAds::PressFlowAdsHandle>(this);
    if (Show) {
        if (info) info->visible(true);
        if (btn) {
            btn->visible(true);
            // ShowApp(true) may come while the banner is already up; the test keeps one press from
            // being handled twice.
            if (!btn->hasListener(MouseEvent::MOUSE_UP, press)) btn->addEventListener(MouseEvent::MOUSE_UP, press);
        }
        if (anim) {
            anim->RunAnim(false);
            anim->visible(true);
        }
    } else {
        if (info) info->visible(false);
        if (anim) {
            anim->StopAnim();
            anim->visible(false);
        }
        if (btn) {
            btn->removeEventListener(MouseEvent::MOUSE_UP, press);
            btn->visible(false);
        }
    }
    showing_ = Show;
}

void FlowAds::PressFlowAdsHandle() {
    Log::message(LOG_PRESS);
    if (SoundBase* s = Sound.get()) s->PlaySound(1, 1, 0, 0);
    // A copy, so the store page and the retired mark use the same id even if the store changes
    // during the calls below.
    const std::string appId = GameData::getInstance().flowtui_appleId;
    AndroidInterface* b = AndroidInterface::current();
    // Without a bridge no store page opens, but the banner is still hidden and retired.
    if (b) b->OpenStoreApp(appId);
    if (loadAds) ShowApp(false);
    // Http is still set, so from here on ShowFlowAds neither shows the banner nor loads it again.
    loadAds = false;
    publicMethods::SaveIntPrefs(retiredKey(appId), 1);
    if (b) b->SubmitTuiStatistics(appId, Constant::FlowTuiType);
}

void FlowAds::Dispose() {
    if (display_mc_deleted) return;
    if (Http) {
        // A completion or error handler may already have disposed of the loader, so its Dispose
        // has to accept a second call.
        Http->Dispose();
        Http.reset();
    }
    DisplayObjectContainer::Dispose();
}
