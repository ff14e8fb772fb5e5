/*
 * Draws a number on a row of Num places and hands changes to an optional effect. onBind reads the
 * template's fields, init clones the places, and setNumber does the drawing, whether a caller or
 * the effect's ShowScore asks for it. The first TweenToNumber clones the effect and stores its
 * kind; later calls use that kind to cast to the right class. Once disposed_ is set, the calls
 * that would change the display return at once.
 */
#include "effects/GameScoreScript.hpp"

#include <string>

#include "core/Log.hpp"
#include "core/TypeCast.hpp"
#include "display/ParaReader.hpp"
#include "effects/ChangeTweenNum.hpp"
#include "effects/SaleTweenNum.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Trace.hpp"

using Tavolin::Core::Utils::Log;

// Only reads the fields. The places are made by init, which the owner has to call, as
// PopScore_style::init does for its text.
void GameScoreScript::onBind(const Hashtable& f) {
    namespace Para = Tavolin::Core::Display::Para;
    constexpr std::string_view kOwner = "GameScoreScript";
    Para::read(&f, kOwner, "num", num);
    Para::read(&f, kOwner, "Effect_Link", Effect_Link);
    Para::read(&f, kOwner, "Name", Name);
    Para::read(&f, kOwner, "wei", wei);
    Para::read(&f, kOwner, "SortName", SortName);
    Para::read(&f, kOwner, "SortId", SortId);
    Para::read(&f, kOwner, "showAll", showAll);
    Para::read(&f, kOwner, "align", align);
    Para::read(&f, kOwner, "numWidth", numWidth);
    Para::read(&f, kOwner, "Sale", Sale);
}

void GameScoreScript::init() {
    if (disposed_) return;
    if (built_) {
        Log::warning("GameScoreScript.init: the places are built already");
        return;
    }
    // Set before the work starts, so a build that fails on a bad template is not tried again.
    built_ = true;
    alignment_ = Effects::alignFromName(align);
    if (wei < 0 || wei > 10) {
        Log::warning("GameScoreScript.init: " + std::to_string(wei) + " places is out of range 0..10, none made");
        wei = 0;
    }
    Engine::Scene& scene = node().scene();
    for (int i = 0; i < wei; ++i) {
        Engine::Node* copy = scene.instantiate(num, &node());
        Num* place = copy ? copy->behaviour<Num>() : nullptr;
        if (!place) {
            Log::warning("GameScoreScript.init: the place template \"" + num + "\" has no Num");
            // A clone without a Num is of no use as a place and would stay in the scene under this
            // node, so it is removed.
            if (copy) scene.destroy(*copy);
            continue;
        }
        place->init(Name, showAll, Sale, SortName, SortId);
        NumList.emplace_back(place);
    }
    // wei now says how many places exist, not how many were asked for: with a bad template it
    // drops to 0.
    wei = static_cast<int>(NumList.size());
    // Room for every place is taken here, so the refill in setNumber never has to grow the list.
    scratch_.reserve(NumList.size());
    setNumber(currentScore);
}

void GameScoreScript::setNumber(int score) {
    if (disposed_) return;
    if (score < 0) {
        Log::warning("GameScoreScript.setNumber: negative score " + std::to_string(score) + ", 0 shown");
        score = 0;
    }
    // A step of the display's own effect is no new target.
    if (score != currentScore && (!NumTween || NumTween->score != score)) traceTarget(score);
    // Rebuilt from the handles on each call, so that a place destroyed in the meantime is left out
    // instead of being reached through a dead pointer.
    scratch_.clear();
    for (const Handle<Num>& h : NumList) {
        if (Num* p = h.get()) scratch_.push_back(p);
    }
    const int n = Effects::showNumber<Num>(score, currentScore, scratch_, showAll);
    const Engine::Vec3 at = node().worldPosition();
    // The offsets are computed for n places, but the loop ends at the list's size, so an n larger
    // than the list cannot index past its end.
    const int laid = std::min<int>(n, static_cast<int>(scratch_.size()));
    for (int i = 0; i < laid; ++i) {
        scratch_[static_cast<std::size_t>(i)]->node().setWorldPosition({at.x + getpositionX(i, n), at.y, 0});
    }
}

// Reads align afresh on each call, so a change to it or to numWidth after init shows at the next
// setNumber.
float GameScoreScript::getpositionX(int p, int weiNum) const {
    return Effects::placeOffset(Effects::alignFromName(align), numWidth, p, weiNum);
}

// The stored kind counts only while the effect lives. Once its handle is empty the answer is None,
// which keeps the casts in the switches off a dead object.
GameScoreScript::EffectKind GameScoreScript::effectKind() const {
    return NumTween.get() ? effectKind_ : EffectKind::None;
}

// Name and class must both match, since a template can give an effect any Name. A plain NumEffect
// named "ChangeTweenNum" is Unknown, and so is a ChangeTweenNum with another name; the
// static_casts elsewhere rely on this check.
GameScoreScript::EffectKind GameScoreScript::kindOf(NumEffect& e) {
    if (e.Name == "ChangeTweenNum" && TypeCast::to<ChangeTweenNum>(&e)) return EffectKind::CountUp;
    if (e.Name == "SaleTweenNum" && TypeCast::to<SaleTweenNum>(&e)) return EffectKind::Pulse;
    return EffectKind::Unknown;
}

// False means that no effect was kept, so the next TweenToNumber tries again. An effect of unknown
// kind is kept and gives true, so it is not cloned anew on each call.
bool GameScoreScript::createEffect(const Hashtable& value) {
    Engine::Node* copy = node().scene().instantiate(Effect_Link, &node());
    NumEffect* effect = copy ? copy->behaviour<NumEffect>() : nullptr;
    if (!effect) {
        Log::warning("GameScoreScript.TweenToNumber: the effect template \"" + Effect_Link + "\" has no NumEffect");
        if (copy) node().scene().destroy(*copy);
        return false;
    }
    NumTween = effect;
    effectKind_ = kindOf(*effect);  // the effect's name is read once, here
    switch (effectKind()) {
        case EffectKind::CountUp: {
            Hashtable t;
            t.Set("Callback", value.Get("callback"));
            t.Set("updateCallback", value.Get("updateCallback"));
            t.Set("CallbackTarget", value.Get("callbackTarget"));
            // The cast picks the variant's own init; through the NumEffect pointer the base
            // version would run and the callback would not be stored.
            static_cast<ChangeTweenNum*>(effect)->init(*this, currentScore, t);
            break;
        }
        case EffectKind::Pulse: {
            Hashtable t;
            if (const Value* d = value.Find("SaleDelay")) t.Set("SaleDelay", *d);
            static_cast<SaleTweenNum*>(effect)->init(*this, currentScore, t);
            break;
        }
        default:
            Log::message("eroor=====init=========================");
            break;
    }
    return true;
}

// Value serves two purposes: its callback keys are read only by the call that creates the effect,
// while "addNum" and "delay" are read on each count-up call.
void GameScoreScript::TweenToNumber(int score, const Hashtable& Value) {
    if (disposed_) return;
    if (!NumTween && !createEffect(Value)) return;
    switch (effectKind()) {
        case EffectKind::CountUp: {
            Hashtable t;
            t.Set("Score", score);
            t.Set("add", Value.Get("addNum"));
            // Passed on only when present, so that the count-up keeps the delay it remembers from
            // an earlier change.
            if (const ::Value* d = Value.Find("delay")) t.Set("delay", *d);
            auto* count = static_cast<ChangeTweenNum*>(NumTween.get());
            count->Change(t);
            // Read after Change has added the gain. With 100 shown, 20 still to count and a gain
            // of 50, the target is 100 + 70 = 170.
            traceTarget(count->score + count->AddScore);
            break;
        }
        case EffectKind::Pulse: {
            Hashtable t;
            t.Set("Score", score);
            static_cast<SaleTweenNum*>(NumTween.get())->Change(t);
            traceTarget(score);
            break;
        }
        default:
            Log::message("eroor=====cahnge=========================");
            break;
    }
}

void GameScoreScript::ReInit(int InitScore) {
    if (disposed_) return;
    // Traced here because the effect sets its own score before it draws, and setNumber skips the
    // trace for such a step. Without an effect, setNumber writes the line itself.
    if (effectKind() != EffectKind::None) traceTarget(InitScore);
    switch (effectKind()) {
        case EffectKind::None:
            setNumber(InitScore);
            break;
        case EffectKind::CountUp:
            static_cast<ChangeTweenNum*>(NumTween.get())->reInit(InitScore);
            break;
        case EffectKind::Pulse:
        case EffectKind::Unknown:
            NumTween->reInit(InitScore);
            break;
    }
}

void GameScoreScript::traceTarget(int value) {
    // A pop-up's digits are in the pop-up's own line.
    Engine::Trace* t = Engine::Trace::of(node().scene());
    // tracedTarget_ starts empty, so the first target is written even if it is 0.
    if (!t || tracedTarget_ == value || Name == "PopNum") return;
    tracedTarget_ = value;
    t->display(node().name(), value);
}

void GameScoreScript::Dispose() {
    if (disposed_) return;
    // Set before the effect is disposed, so that a call coming back to this display during the
    // teardown does nothing.
    disposed_ = true;
    switch (effectKind()) {
        case EffectKind::CountUp:
            static_cast<ChangeTweenNum*>(NumTween.get())->Dispose();
            break;
        case EffectKind::Pulse:
            static_cast<SaleTweenNum*>(NumTween.get())->Dispose();
            break;
        case EffectKind::Unknown:
            NumTween->Dispose();
            break;
        case EffectKind::None:
            break;
    }
    // Only after the switch: with the handle empty effectKind() gives None, and the effect would
    // not be disposed. The node goes last because the effect was cloned under it.
    NumTween.reset();
    node().scene().destroy(node());
    retireIdentity();
}
