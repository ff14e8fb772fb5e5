/*
 * Starts the game, then passes page moves, keys and app events to whoever handles them. Init works
 * in a fixed order: data store, fitting thresholds, bridge, page manager, and last a short timer
 * whose completion runs CheckServiceData for the online configuration and the banner. pageManager
 * holds the current page; keyPage decides whether that page may take keys, and nameEntry,
 * keyButtons, onKey and onText build on its answer. Copies of templates come from
 * GetInstantiateObject, and the caller places them in the tree.
 */
#include "shell/Stage.hpp"

#include <cmath>
#include <exception>
#include <string>

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/SimpleButton.hpp"
#include "display/Timer.hpp"
#include "display/TimerEvent.hpp"
#include "effects/SoundBase.hpp"
#include "effects/SoundManage.hpp"
#include "engine/MessageTable.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/services/Device.hpp"
#include "platform/AndroidInterface.hpp"
#include "platform/FlowAds.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/NameEntry.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/PageInterface.hpp"
#include "shell/PageParts.hpp"
#include "shell/PlayerSettings.hpp"
#include "shell/WindowsBase.hpp"

using Tavolin::Core::Display::CoordinateSystem;
using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::EventData;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::Timer;
using Tavolin::Core::Utils::TimerEvent;
namespace Para = Tavolin::Core::Display::Para;

Stage::Stage(Engine::Node& node) : DisplayObjectContainer(node), keyFocus_(std::make_unique<KeyFocus>(node.scene())) {
    setRole(Role::Stage);
    keepsUpdating(true);  // the focus ring follows every frame
}

// Defaulted here, where PageEffectsManager and KeyFocus are complete types; the header only
// declares them, and a unique_ptr needs the full type to delete its object.
Stage::~Stage() = default;

// The tables are function statics, built on the first call and shared by all stages. The
// container's table is passed in as the base, so its messages stay known.
const Engine::MessageTable* Stage::messages() const {
    static const Engine::MessageEntry entries[] = {
        Engine::message<&Stage::ChangeSceneComplete>("ChangeSceneComplete"),
    };
    static const Engine::MessageTable table{entries, DisplayObjectContainer::messages()};
    return &table;
}

void Stage::onBind(const Hashtable& fields) {
    DisplayObjectContainer::onBind(fields);
    Para::read(&fields, "Stage", "emptyObject_link", emptyObject_link);
    Para::read(&fields, "Stage", "ImageText_link", ImageText_link);
    Para::read(&fields, "Stage", "Tip_link", Tip_link);
    Para::read(&fields, "Stage", "PopAd_link", PopAd_link);
    Para::read(&fields, "Stage", "Graphics_link", Graphics_link);
    Para::readList(fields, "Stage", "Pages", Pages, Para::textOf);
    Music = Para::part<MusicManage>(fields, "Stage", "Music");
    Sound = Para::part<SoundManage>(fields, "Stage", "Sound");
}

FlowAds* Stage::FlowAdsObject() const { return _flowAds.get(); }

AndroidInterface* Stage::bridge() const { return AndroidInterface::current(); }

Stage* Stage::of(const DisplayObject& object) {
    // The object may itself be the stage, so that is tried before asking for the stage above it.
    if (auto* self = TypeCast::to<const Stage>(&object)) return const_cast<Stage*>(self);
    return TypeCast::to<Stage>(object.stage());
}

void Stage::Init() {
    Engine::Scene& scene = node().scene();
    const Engine::Services& services = scene.services();
    GameData& store = GameData::getInstance();
    // The store reads and writes through the game's settings and device from
    // here on; the screen it reports ("PhoneRatio") is the one the game is
    // shown on, in device pixels.
    store.attachServices(services.prefs, services.device);
    const Engine::Vec2 screen = services.backend.devicePixels();
    store.setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    store.InitAry();
    // The set-up's fitting thresholds are the ones screen fitting uses.
    ScreenAdaptation::maxRatio = store.maxRatio;
    // Both thresholds have to be set before the page manager is made below, because its making
    // runs the screen fitting that uses them.
    ScreenAdaptation::MainAdShowRatio = store.MainAdShowRatio;
    // The clip starts as the whole design space; screen fitting narrows it.
    CoordinateSystem::Reinit(store.designWidth, store.designHeight);
    store.Phone_UUID = services.device.deviceId();
    if (GameData::IsDebug()) store.Phone_UUID = "tavo461";

    // The flag lives in the store and not in the stage, so a later stage that finds it set adds no
    // second bridge and does not load the game data again.
    if (!store.Init) {
        store.Init = true;
        Engine::Node* n = GetObject();
        // The clock callback holds the scene by reference, so the scene has to outlive the bridge.
        // The store is given the bridge before bridge.init and InitGameData run, so both can count
        // on it being there.
        AndroidInterface& bridge = n->addBehaviour<AndroidInterface>(services.http, [&scene] { return scene.realTime(); });
        store.setGameInterface(&bridge);
        addChild(&bridge, true);
        bridge.init();
        store.InitGameData();
    }

    pageManager = std::make_unique<PageEffectsManager>(*this);
    // Screen fitting ran in the manager's making: the store learns whether
    // the screen is narrow enough to do without the banner calls.
    store.ShowMainAd = ScreenAdaptation::ShowMainAd;
    PlayerSettings::applyAtStart(*this);

    Engine::Node* timerNode = GetObject();
    Timer& timer = timerNode->addBehaviour<Timer>();
    addChild(&timer, true);
    // A loop count of 1 makes the timer complete once. The listener goes on before start, so the
    // completion cannot be missed.
    timer.init(Timer::TIMER_LOOP_TIMES, static_cast<float>(START_DELAY_SECONDS), 1);
    timer.addEventListener(TimerEvent::TIMER_COMPLETE, handler<&Stage::CheckServiceData>(this));
    DelayTimer = &timer;
    timer.start();
}


void Stage::CheckServiceData() {
    if (Timer* t = DelayTimer.get()) t->Dispose();
    DelayTimer.reset();
    GameData& store = GameData::getInstance();
    store.RequestEngineData();
    if (store.needUpdateOnline) {
        if (AndroidInterface* b = bridge()) {
            // Listening starts before the request, so even an answer that came at once would be
            // heard. Dispose takes the listener off again.
            b->addEventListener(PhoneInterface::EVENT_UPDATE_COMPLETE, handler<&Stage::UpdateTavoOnlineComplete>(this));
            b->UpdateOnlineConfig();
        }
    }
    Engine::Node* bannerNode = node().scene().find(FLOW_ADS_NAME);
    FlowAds* banner = bannerNode ? bannerNode->behaviour<FlowAds>() : nullptr;
    if (!banner) {
        Log::warning("Stage: the scene has no \"FlowAds\" banner; no cross-promotion");
        // Leaving early costs nothing but the banner, as it is the last step; work added below
        // this point would be skipped in a scene without one.
        return;
    }
    _flowAds = banner;
    // The banner gets its sound player and its place in the tree before Init runs.
    banner->Sound = Sound.get();
    addChild(banner, true);
    banner->Init();
}

void Stage::UpdateTavoOnlineComplete(Event& C_data) {
    const EventData* payload = C_data.data().asObject<EventData>();
    if (!payload) return;
    const GameData& store = GameData::getInstance();
    // All three must hold: a successful update, adverts switched on with the value 1, and a unit
    // text longer than 10 characters, so 10 fails and 11 passes.
    if (payload->str_data == "success" && store.IAd_Show == 1 && store.IAd_Unit.size() > 10) {
        if (Timer* t = UpdateEventTimer.get()) t->Dispose();
        UpdateEventTimer.reset();
        CreateAd();
    }
}

void Stage::GoToPage(int Page_id, const Hashtable* Para) {
    // Before Init and after Dispose there is no manager, and the request is dropped silently.
    if (pageManager) pageManager->GoToPage(Page_id, Para);
}

void Stage::BackToPage(int Page_id, const Hashtable* Para) {
    if (pageManager) pageManager->BackToPage(Page_id, Para);
}

void Stage::ChangeSceneComplete(const Value& Para) {
    if (!pageManager) return;
    // Anything other than a filled table is passed on as an empty one, so the manager gets a table
    // in either case.
    if (Para.is(Value::Kind::Table) && Para.asTable()) {
        pageManager->ChangeSceneComplete(*Para.asTable());
    } else {
        pageManager->ChangeSceneComplete(Hashtable{});
    }
}

std::string Stage::getPagePrefabs(int ID) const {
    // With four pages, 0 to 3 are valid, while -1 and 4 give the empty name.
    if (ID < 0 || ID >= static_cast<int>(Pages.size())) return {};
    return Pages[static_cast<std::size_t>(ID)];
}

Engine::Node* Stage::GetObject() {
    if (Engine::Node* n = node().scene().instantiate(emptyObject_link)) return n;
    // Without the template an empty node does the same job.
    return &node().scene().createNode("Object");
}

Engine::Node* Stage::GetInstantiateObject(std::string_view Type) {
    if (Type == "Object") return GetObject();
    const std::string* link = nullptr;
    if (Type == "Font") link = &ImageText_link;
    if (Type == "Tip") link = &Tip_link;
    if (Type == "PopAd") link = &PopAd_link;
    if (Type == "Graphics") link = &Graphics_link;
    if (!link) return nullptr;
    // Unlike "Object", these kinds have no fallback node, so callers must be ready for null when
    // the template cannot be copied.
    return node().scene().instantiate(*link);
}

Tavolin::Core::Fonts::ImageText* Stage::addFontText(DisplayObjectContainer& holder, std::string_view who) {
    Engine::Node* n = GetInstantiateObject("Font");
    auto* text = n ? n->behaviour<Tavolin::Core::Fonts::ImageText>() : nullptr;
    if (!text) {
        Log::error(std::string(who) + ": the stage's \"Font\" template gives no bitmap text");
        // The copy is not under any parent yet, so it would be left behind in the scene if it were
        // not destroyed here.
        if (n) node().scene().destroy(*n);
        return nullptr;
    }
    holder.addChild(text, true);
    return text;
}

void Stage::Trace(std::string_view msg, bool debugPrint) {
    // An equality test, not a level: a debug build writes only messages passed with true, any
    // other build only those passed with false.
    if (debugPrint == GameData::IsDebug()) Log::message(std::string(msg));
}

void Stage::uploadIfDue() {
    GameData& store = GameData::getInstance();
    const auto& due = store.CanSubmitToServer;
    // The index is checked at both ends before it is used, so a mode without an entry in the list
    // simply counts as not due.
    const bool boardDue = store.levelMode_Index >= 0 && static_cast<std::size_t>(store.levelMode_Index) < due.size() &&
                          due[static_cast<std::size_t>(store.levelMode_Index)];
    if (GameConfig::GEMCHANGE || boardDue) store.SaveDataToServer();
}

void Stage::OnApplicationQuit() { uploadIfDue(); }

void Stage::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) return;
    // The upload is asked for before the page hears of the loss, so whatever the page does in
    // OnFocusLost comes after it.
    uploadIfDue();
    if (PageInterface* page = pageManager ? pageManager->CurGameView.get() : nullptr) page->OnFocusLost();
}

// --- keys ----------------------------------------------------------------------------

PageInterface* Stage::keyPage() const {
    if (!pageManager || pageManager->sliding()) return nullptr;
    PageInterface* page = pageManager->CurGameView.get();
    // A page counts only once its init flag is set and until it is deleted, which keeps keys away
    // from a page that is half built or on its way out.
    return page && page->init && !page->deleted() ? page : nullptr;
}

NameEntry* Stage::nameEntry() const {
    PageInterface* page = keyPage();
    // Searches from the last child down, so of several entries the one added latest wins. Without
    // a page the index starts at -1 and the loop does not run.
    for (int i = page ? page->numChildren() - 1 : -1; i >= 0; --i) {
        auto* entry = TypeCast::to<NameEntry>(page->getChildAt(i));
        if (entry && entry->holdsKeys()) return entry;
    }
    return nullptr;
}

KeyButtons* Stage::keyButtons() const {
    PageInterface* page = keyPage();
    // Null while a name is typed, so the focus ring has no buttons to work on and stays out of the
    // entry's way.
    if (!page || nameEntry()) return nullptr;
    if (WindowsBase* w = page->keyWindow()) return &w->keys;
    return &page->keys;
}

void Stage::onUpdate() {
    DisplayObjectContainer::onUpdate();
    // The holder is looked up again each frame, so the ring follows when a window opens, a page
    // changes or a slide takes the keys away.
    if (keyFocus_) keyFocus_->update(keyButtons());
}

// The focus ring's work is a no-op while it is hidden and the stick is at
// rest: only a key, the stick or a press (input, which wakes the loop) or a
// change of the key holder (a change of the scene) can show it.
bool Stage::needsNextFrame() const {
    if (framePaced()) return true;
    if (!keyFocus_) return false;
    // Compared without its sign, so the stick counts the same to the left and to the right.
    return keyFocus_->ringShown() || std::fabs(node().scene().stickX()) >= KeyFocus::STICK_OFF;
}

void Stage::onKey(const Engine::KeyEvent& event) {
    if (!keyFocus_ || display_mc_deleted) return;
    // First of all, so a button held down by a key is let go even if the page or window has
    // changed since the press.
    if (keyFocus_->release(event)) return;
    // Asked before the M test below, or typing that letter in a name would switch the sound.
    if (NameEntry* entry = nameEntry(); entry && entry->OnKey(event)) return;
    // Holding F11 or M switches once; the repeats fall through to the page like any other key.
    if (event.kind == Engine::KeyEvent::Kind::Press && !event.repeat) {
        if (event.key == Engine::Key::F11) {
            switchFullscreen();
            return;
        }
        if (event.key == Engine::Key::M) {
            switchSoundByKey();
            return;
        }
    }
    if (PageInterface* page = keyPage()) page->OnKey(event);
}

void Stage::onText(std::string_view text) {
    if (display_mc_deleted) return;
    // Text typed while no entry is open is dropped.
    if (NameEntry* entry = nameEntry()) entry->OnText(text);
}

void Stage::switchFullscreen() {
    Engine::Scene& scene = node().scene();
    if (!scene.hasServices()) return;
    Engine::Backend& backend = scene.services().backend;
    PlayerSettings(scene.services().prefs).switchFullscreen(backend, !backend.fullscreen());
}

void Stage::switchSoundByKey() {
    PageInterface* page = keyPage();
    if (!page) return;
    if (Tavolin::Core::Display::SimpleButton* button = page->keys.sound.get()) {
        // Clicking the page's own button takes the same path as a tap on it, so the direct switch
        // below is only for pages that name none.
        KeyFocus::click(button);
        return;
    }
    PageParts::playButtonSound(*page);
    PageParts::switchSound(*page, nullptr);
}

void Stage::Dispose() {
    if (display_mc_deleted) return;
    // The listener is bound to this stage, so it must come off the bridge before the stage goes.
    if (AndroidInterface* b = bridge()) b->removeEventListener(PhoneInterface::EVENT_UPDATE_COMPLETE,
                                                               handler<&Stage::UpdateTavoOnlineComplete>(this));
    clearEvents();
    // The manager holds pages by handle only; the container's disposal
    // below takes the pages themselves.
    pageManager.reset();
    DisplayObjectContainer::Dispose();
}
