/*
 * Carries a window from its id through its entry and exit tweens to its disposal. Init takes an id
 * and normally calls ShowWindow; the tween's end comes back as a message to onWindowsIn, which
 * runs the hook WindowsIn. HideWindow does the same through onWindowsOut and WindowsOut. Slides
 * also get a timed watch that finishes them if their tween vanishes, and slide_ tells which
 * direction is being watched. The id lists are shared by the whole class, so Dispose has to return
 * what Init took.
 */
#include "shell/WindowsBase.hpp"

#include <algorithm>
#include <utility>

#include "core/Log.hpp"
#include "data/Constant.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/SimpleButton.hpp"
#include "effects/SoundManage.hpp"
#include "engine/MessageTable.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Trace.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageInterface.hpp"
#include "shell/Stage.hpp"
#include "tween/uTween.hpp"

using Tavolin::Core::Display::CoordinateSystem;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Fonts::ImageText;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

namespace {

// A slide still running this long after its time and delay has been
// stopped from outside or paused; looked at again after RECHECK_SECONDS.
constexpr double WATCH_MARGIN_SECONDS = 0.25;
constexpr double RECHECK_SECONDS = 0.1;


}  // namespace

WindowsBase::WindowsBase(Engine::Node& node) : AdapteInterface(node) {}

WindowsBase::~WindowsBase() = default;

// The tweens name their callbacks as text, so the "oncomplete" strings in ShowWindow and
// HideWindow must match these entries exactly. The base class's table is chained behind them,
// which keeps its messages reachable.
const Engine::MessageTable* WindowsBase::messages() const {
    static const Engine::MessageEntry entries[] = {
        Engine::message<&WindowsBase::onWindowsIn>("WindowsIn"),
        Engine::message<&WindowsBase::onWindowsOut>("WindowsOut"),
    };
    static const Engine::MessageTable table{entries, AdapteInterface::messages()};
    return &table;
}

std::string_view WindowsBase::EaseName(EaseType t) { return Tavolin::Core::Display::Easing::name(t); }

// --- ids -------------------------------------------------------------------------

bool WindowsBase::ContainWindow(int wid) { return std::find(_winpool.begin(), _winpool.end(), wid) != _winpool.end(); }

// Counts fixed-id windows alone; those with an instance id are not in _winpool.
int WindowsBase::GetWinNum() { return static_cast<int>(_winpool.size()); }

// Windows that are still open keep their _win_id and idTaken_, so call this only when none are
// open; otherwise an id in use could be drawn again.
void WindowsBase::ResetWindowIds() {
    _win_ids.clear();
    for (int i = 0; i < INSTANCE_ID_COUNT; ++i) _win_ids.push_back(i);
    _winpool.clear();
}

int WindowsBase::drawInt(int n) const { return node().scene().random().nextInt(n); }

// idTaken_ makes a second call harmless and covers the window that got no id. Just one matching
// entry leaves _winpool: if two windows with id 25 are open, closing one leaves 25 listed for the
// other.
void WindowsBase::releaseId() {
    if (!idTaken_) return;
    idTaken_ = false;
    if (_win_id >= 0 && _win_id < FIXED_ID_BASE) {
        if (std::find(_win_ids.begin(), _win_ids.end(), _win_id) == _win_ids.end()) _win_ids.push_back(_win_id);
    }
    if (const auto it = std::find(_winpool.begin(), _winpool.end(), _win_id); it != _winpool.end()) _winpool.erase(it);
}

// --- life cycle ------------------------------------------------------------------

void WindowsBase::Init(int Id, const Hashtable* HasPara) {
    if (display_mc_deleted) return;
    // A second Init must not keep the first id out of the list for good.
    releaseId();
    if (Id < FIXED_ID_BASE) {
        if (_win_ids.empty()) {
            Log::error("WindowsBase.Init: every instance id is in use; the window opens without one");
            _win_id = -1;
        } else {
            // The draw is an index into the free list, not the id itself. With {3, 7, 12} free and
            // a draw of 1, the window gets id 7 and {3, 12} remain.
            const int at = drawInt(static_cast<int>(_win_ids.size()));
            _win_id = _win_ids[static_cast<std::size_t>(at)];
            _win_ids.erase(_win_ids.begin() + at);
            idTaken_ = true;
        }
    } else {
        // Fixed ids are not checked for duplicates here; a caller that wants one window at a time
        // asks ContainWindow first.
        _win_id = Id;
        _winpool.push_back(Id);
        idTaken_ = true;
    }

    if (Engine::Trace* t = Engine::Trace::of(node().scene())) t->windowOpened(Engine::Trace::typeName(typeid(*this)));
    if (GameData::getInstance().ScreenMode == Constant::PORTRAIR) y(y() - ScreenAdaptation::clip_flash_height);

    std::string para;
    if (HasPara) {
        // Only a Bool "Show" that is false holds the window back. It is then registered and placed
        // but not shown, and takesKeys stays false until ShowWindow is called.
        if (const Value* show = HasPara->Find("Show"); show && show->is(Value::Kind::Bool) && !show->asBool()) return;
        if (const Value* p = HasPara->Find("ShowPara")) para = Para::textOf(*p);
    }
    ShowWindow(para);
}

// A centred window has half its width on each side of its position, so it gets an extra half clip
// of travel: for a clip width of 4.8 that is 7.2 instead of 4.8.
float WindowsBase::slideDistance() const {
    const float W = CoordinateSystem::Flash_Clip_width;
    return _registrationpoint == RegistrationPoint::center ? 1.5f * W : W;
}

bool WindowsBase::takesKeys() { return shown_ && !leaving_ && !display_mc_deleted && keys.any(); }

void WindowsBase::ShowWindow(std::string_view Para) {
    if (display_mc_deleted) return;
    const float across = slideDistance();
    // Key presses wait for the entry's end, as the buttons' handlers do.
    keys.pressable = false;
    // An exit type given here reaches the default case: shown_ is not set, no tween starts and key
    // presses stay off.
    switch (_win_inanimtype) {
        case AnimType::ScaleFrom_SmallToBig:
            shown_ = true;
            Engine::ObjectTween::ScaleFrom(node(), Hashtable{{"scale", 0.0f},
                                                             {"time", _win_intimes},
                                                             {"delay", _win_indelays},
                                                             {"easetype", EaseName(_easeintype)},
                                                             {"oncomplete", "WindowsIn"},
                                                             {"oncompleteparams", Para}});
            break;
        case AnimType::MoveFrom_RightToLeft: {
            shown_ = true;
            // The resting place is read before the tween begins, because MoveFrom starts the
            // window at across. The watch needs this value to put the window back if the slide is
            // stopped.
            const float home = x();
            uTween::MoveFrom(this, uTween::Hash({"x", across, "easeType", EaseName(_easeintype), "time", _win_intimes,
                                                 "delay", _win_indelays, "oncomplete", "WindowsIn", "oncompleteparams",
                                                 Para}));
            watchSlide(Phase::Entering, _win_indelays + _win_intimes, home, std::string(Para));
            break;
        }
        default: Log::message(NOT_DEFINED); break;
    }
}

void WindowsBase::HideWindow(std::string_view Type) {
    if (display_mc_deleted) return;
    const float across = slideDistance();
    // leaving_ is set before the tween is made, so button presses are refused from the first
    // moment of the exit, including its delay. The watch gets toX because an exit ends off its
    // place, unlike an entry.
    const auto slide = [&](float toX) {
        leaving_ = true;
        uTween::MoveTo(this, uTween::Hash({"x", toX, "easeType", EaseName(_easeouttype), "time", _win_outtimes, "delay",
                                           _win_outdelays, "oncomplete", "WindowsOut", "oncompleteparams", Type}));
        watchSlide(Phase::Leaving, _win_outdelays + _win_outtimes, toX, std::string(Type));
    };
    switch (_win_outanimtype) {
        case AnimType::ScaleFrom_BigToSmall:
            leaving_ = true;
            Engine::ObjectTween::ScaleTo(node(), Hashtable{{"scale", 0.0f},
                                                           {"time", _win_outtimes},
                                                           {"delay", _win_outdelays},
                                                           {"easetype", EaseName(_easeouttype)},
                                                           {"oncomplete", "WindowsOut"},
                                                           {"oncompleteparams", Type}});
            break;
        case AnimType::MoveTo_LeftToRight: slide(across); break;
        case AnimType::MoveTo_RightToLeft: slide(-across); break;
        case AnimType::FadeToZeroAndScaleToBiger:
            leaving_ = true;
            // The fade ends 0.05 s before the scaling, 0.35 s against 0.4 s by default, so the
            // window is already invisible when it is disposed of. Only the scale tween names
            // "WindowsOut"; naming it on both would run the hook twice.
            Engine::ObjectTween::FadeTo(node(), Hashtable{{"alpha", 0.0f},
                                                          {"time", _win_outtimes - 0.05f},
                                                          {"delay", _win_outdelays},
                                                          {"easetype", EaseName(_easeouttype)}});
            Engine::ObjectTween::ScaleTo(node(), Hashtable{{"scale", 2.0f},
                                                           {"time", _win_outtimes},
                                                           {"delay", _win_outdelays},
                                                           {"easetype", EaseName(_easeouttype)},
                                                           {"oncomplete", "WindowsOut"},
                                                           {"oncompleteparams", Type}});
            break;
        default: Log::message(NOT_DEFINED); break;
    }
}

void WindowsBase::WindowsIn(std::string_view) {}

void WindowsBase::WindowsOut(std::string_view) {}

// Both ways an entry can end, the tween's message and the watch, come through here. Keys are
// enabled before the hook, so an override of WindowsIn can still turn them off.
void WindowsBase::entered(std::string_view para) {
    keys.pressable = true;
    WindowsIn(para);
}

void WindowsBase::onWindowsIn(const Value& para) {
    if (display_mc_deleted) return;
    // The phase is compared so that an entry message arriving during an exit slide does not cancel
    // the exit's watch.
    if (slide_ == Phase::Entering) stopWatch();
    entered(Para::textOf(para));
}

void WindowsBase::onWindowsOut(const Value& type) {
    if (display_mc_deleted) return;
    // The watch is stopped before the hook, since the hook may dispose this window and the watch
    // must not run it a second time.
    if (slide_ == Phase::Leaving) stopWatch();
    WindowsOut(Para::textOf(type));
}

// --- the slide watch -------------------------------------------------------------

void WindowsBase::watchSlide(Phase phase, float seconds, float targetX, std::string text) {
    // One watch at a time: an exit that begins during the entry replaces the entry's watch.
    stopWatch();
    slide_ = phase;
    const Handle<WindowsBase> self(this);
    // seconds already includes the delay. A default exit slide is first checked after 0.1 + 0.4 +
    // 0.25 = 0.75 s. The callback holds a Handle rather than a plain pointer, so it does nothing
    // if the window is gone by then.
    slideWait_ = node().scene().wait(static_cast<double>(seconds) + WATCH_MARGIN_SECONDS,
                                     [self, phase, targetX, text = std::move(text)] {
                                         if (WindowsBase* w = self.get()) {
                                             // This wait has fired, so its number is cleared
                                             // first; otherwise stopWatch, called from a hook that
                                             // disposes the window, would cancel the wait that is
                                             // running.
                                             w->slideWait_ = 0;
                                             w->checkSlide(phase, targetX, text);
                                         }
                                     });
}

void WindowsBase::checkSlide(Phase phase, float targetX, const std::string& text) {
    // A phase that no longer matches means the slide ended normally or another one took over.
    if (display_mc_deleted || slide_ != phase) return;
    if (uTween::Count(this, "move") > 0) {
        // Still sliding (a pause of the tweens, or long frames): look again.
        const Handle<WindowsBase> self(this);
        slideWait_ = node().scene().wait(RECHECK_SECONDS, [self, phase, targetX, text] {
            if (WindowsBase* w = self.get()) {
                w->slideWait_ = 0;
                w->checkSlide(phase, targetX, text);
            }
        });
        return;
    }
    Log::warning("WindowsBase: the window's slide was stopped from outside; finished where it was going");
    // The phase is cleared and the window put at its target before the hook runs, so the hook sees
    // a finished slide. Nothing touches the window after the hook, which may have disposed it.
    slide_ = Phase::None;
    x(targetX);
    if (phase == Phase::Entering) {
        entered(text);
    } else {
        WindowsOut(text);
    }
}

// Safe to call with no watch running: zero in slideWait_ means there is no wait to cancel.
void WindowsBase::stopWatch() {
    slide_ = Phase::None;
    if (slideWait_ != 0) {
        node().scene().cancelWait(slideWait_);
        slideWait_ = 0;
    }
}

// --- helpers of the concrete windows ---------------------------------------------

void WindowsBase::onBind(const Hashtable& fields) {
    AdapteInterface::onBind(fields);
    // Must run at binding, while the node still has its template position; Init's portrait shift
    // comes later.
    ReSetPostion(false);
    keys.bind(fields, node(), node().name());
}

// Button and holder are handled separately, so either may be null.
void WindowsBase::AddButton(SimpleButton* button, DisplayObjectContainer* holder, std::string_view caption) {
    if (button) addChild(button, false);
    if (holder) {
        addChild(holder, false);
        AddCaption(holder, caption);
    }
}

// Null both when the window has no root and when its root is not a page.
PageInterface* WindowsBase::rootPage() const { return dynamic_cast<PageInterface*>(root()); }

bool WindowsBase::tellPage(std::string_view name, const Value* arg) const {
    DisplayObjectContainer* page = root();
    if (!page || page->deleted()) {
        Log::warning("WindowsBase: no page to tell \"" + std::string(name) + "\"");
        return false;
    }
    // The outcome is traced before the message goes out, because the page's handler may dispose
    // this window.
    if (Engine::Trace* t = Engine::Trace::of(node().scene())) {
        t->windowOutcome(Engine::Trace::typeName(typeid(*this)), name, arg ? Para::textOf(*arg) : std::string());
    }
    node().scene().sendMessage(page->node(), name, arg);
    return true;
}

bool WindowsBase::tellPage(std::string_view name, std::string_view outcome) const {
    const Value text(outcome);
    return tellPage(name, &text);
}

void WindowsBase::openSliding(const CaptionedButton& first, const CaptionedButton& second) {
    // Animation types and buttons come before Init, which starts the entry at once with whatever
    // is set. The id 0 asks for an instance id.
    WinInAnimType(AnimType::MoveFrom_RightToLeft);
    WinOutAnimType(AnimType::MoveTo_LeftToRight);
    AddButton(first.button, first.holder, first.caption);
    AddButton(second.button, second.holder, second.caption);
    Init(0, nullptr);
}

FlowAds* WindowsBase::stageBanner() const {
    Stage* stage = Stage::of(*this);
    return stage ? stage->FlowAdsObject() : nullptr;
}

// Has a side effect: an accepted press plays the sound, so call it once for each press.
bool WindowsBase::pressAccepted() const {
    if (leaving()) return false;
    PlayButtonSound();
    return true;
}

ImageText* WindowsBase::AddCaption(DisplayObjectContainer* holder, std::string_view caption, float scale) {
    Stage* stage = Stage::of(*this);
    if (!stage || !holder) {
        Log::warning("WindowsBase: no stage or no holder for the caption \"" + std::string(caption) + "\"");
        return nullptr;
    }
    ImageText* text = stage->addFontText(*holder, "WindowsBase");
    if (!text) return nullptr;
    // The offset grows with the scale, -14 at scale 1 and -7 at 0.5, while fontWidth stays 16 and
    // the scale is handed over separately.
    const Hashtable para{{"offY", -14 * scale}, {"fontWidth", 16}, {"sortLayer", "win"},
                         {"sortId", 4},         {"align", ImageText::alignCenter}, {"scale", scale}};
    text->Init("font2", caption, &para);
    return text;
}

void WindowsBase::PlayButtonSound() const {
    Stage* stage = Stage::of(*this);
    SoundManage* sound = stage ? stage->Sound.get() : nullptr;
    if (sound) sound->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
}

void WindowsBase::EntryExtras(int level, int lowMin, int midMin, int highMin) {
    // Draws of 4 to 9 show the recommendation and 0 to 3 the rating, six chances in ten against
    // four. The number is drawn even without a page, so the sequence of the scene's random source
    // does not depend on one.
    int r = drawInt(10);
    if (PageInterface* page = rootPage()) {
        if (r > 3) {
            page->showTuijianApp(false);
        } else {
            page->ShowPopUpRate(false);
        }
    }
    // The pop-up may have run a handler that disposed this window.
    if (display_mc_deleted) return;
    r = drawInt(10);
    // The threshold is the lowest draw that shows the advert. Level 3 uses midMin; if that is 7,
    // draws 7, 8 and 9 pass, three in ten. A threshold of 10 rules the advert out and 0 makes it
    // certain.
    const int least = level <= 1 ? lowMin : level <= 4 ? midMin : highMin;
    if (r >= least) GameData::getInstance().ShowInterstitial();
    if (FlowAds* banner = stageBanner()) banner->ShowFlowAds(100, 50);
}

void WindowsBase::Dispose() {
    if (display_mc_deleted) return;
    // The watch is cancelled through the node's scene, so this comes before the base class's
    // Dispose.
    stopWatch();
    releaseId();
    AdapteInterface::Dispose();
}
