/*
 * Runs scale, fade, shake and move tweens on a node from one behaviour that keeps them in a list.
 * A public call ends in Launch, which copies the argument table and appends an entry. onUpdate
 * then steps the entries by index, taking each through an optional delay, start, repeated apply
 * and advance, and complete. Callbacks go out in the middle of that path and may append entries or
 * mark them done, so a Tween reference has to be taken again after one. Entries are erased only at
 * the end of onUpdate, which puts the update hook to sleep when none are left.
 */
#include "engine/objecttween/ObjectTween.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.hpp"
#include "engine/Clock.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"

using Tavolin::Core::Utils::Log;

namespace Engine {
namespace {

constexpr TweenEaseType kDefaultEase = TweenEaseType::easeOutExpo;

// A vector from "key" (a float for every axis, or a Point for x and y) or,
// when the key is absent, from "x", "y", "z" over base.
Vec3 readVector(const Hashtable& args, std::string_view key, Vec3 base) {
    if (const Value* v = args.Find(key)) {
        if (v->isNumber()) {
            const float f = v->asFloat();
            return {f, f, f};
        }
        // A Point has no depth, so z stays at base.
        if (v->is(Value::Kind::Point) && v->asPoint()) return {v->asPoint()->x(), v->asPoint()->y(), base.z};
        Log::warning("ObjectTween: \"" + std::string(key) + "\" is neither a number nor a Point; ignored");
        // A key of the wrong kind ends the reading here: "x", "y" and "z" are looked at only when
        // the key is absent.
        return base;
    }
    return {TweenArgs::ReadFloat(args, "x", base.x), TweenArgs::ReadFloat(args, "y", base.y),
            TweenArgs::ReadFloat(args, "z", base.z)};
}

float distance(Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Vec3 ease(TweenEasingFunction f, Vec3 a, Vec3 b, float p) { return {f(a.x, b.x, p), f(a.y, b.y, p), f(a.z, b.z, p)}; }

// The alpha a renderer draws with: that of the colour its tint comes from.
float rendererAlpha(const SpriteRenderer& r) { return r.materials().empty() ? 1.0f : r.materials().front().tint().a; }

// Every material gets the same alpha, although rendererAlpha reads only the first, so materials
// that began with different alphas become level at the first fade step. Within a material
// "_TintColor" wins over "_Color", and the main colour serves where neither exists. The other
// channels are read back and kept.
void setRendererAlpha(SpriteRenderer& r, float alpha) {
    if (r.materials().empty()) r.material();
    for (Material& m : r.materials()) {
        const char* property = m.hasColor("_TintColor") ? "_TintColor" : (m.hasColor("_Color") ? "_Color" : nullptr);
        if (property) {
            Color c = m.color(property);
            c.a = alpha;
            m.setColor(property, c);
        } else {
            Color c = m.mainColor();
            c.a = alpha;
            m.setMainColor(c);
        }
    }
}

// Depth first, the node before its children. A node marked for destruction leaves out its whole
// subtree. The list holds handles, not pointers, because a renderer's node may go away while the
// fade runs; apply skips those.
void collectRenderers(Node& node, std::vector<std::pair<Handle<Node>, float>>& out) {
    if (node.destroyRequested()) return;
    if (SpriteRenderer* r = node.renderer()) out.emplace_back(&node, rendererAlpha(*r));
    for (Node* child : node.children()) collectRenderers(*child, out);
}

}  // namespace

void ObjectTween::Launch(Node& node, Kind kind, const Hashtable& given, bool scaleFrom) {
    if (node.destroyRequested()) return;
    ObjectTween* self = node.behaviour<ObjectTween>();
    if (!self) self = &node.addBehaviour<ObjectTween>();

    Tween t;
    t.kind = kind;
    // The tween keeps its own table with lower-case keys, so the lower-case lookups here and in
    // later steps match however the caller spelled them.
    t.args = TweenArgs::Normalised(given);
    const Hashtable& a = *t.args;
    t.time = TweenArgs::ReadFloat(a, "time", 1.0f);
    t.delay = TweenArgs::ReadFloat(a, "delay", 0.0f);
    t.loopType = TweenArgs::ReadLoopType(a.Find("looptype"));
    t.ease = TweenEasing::function(TweenArgs::ReadEaseType(a.Find("easetype"), kDefaultEase, false));
    if (!t.ease) t.ease = TweenEasing::function(kDefaultEase);  // punch has no curve
    t.useRealTime = TweenArgs::ReadBool(a, "ignoretimescale", false);
    // step ignores the entry until the frame count has passed this value, so a launch made before
    // this frame's update pass still waits for the next frame.
    t.launchFrame = node.scene().clock().frameCount();
    t.lastRealTime = node.scene().realTime();
    if (scaleFrom) {
        // The jump happens now, also when a delay is given; the run then
        // goes back to the scale the node had.
        t.home = node.localScale();
        t.hasHome = true;
        // home is also the base, so an axis the table leaves out does not jump: with only "x" = 0
        // on a node at scale (1, 1, 1), the node goes to (0, 1, 1) and tweens back to (1, 1, 1).
        node.setLocalScale(readVector(a, "scale", t.home));
    }
    TweenStash::makeRoom(self->tweens_);
    self->tweens_.push_back(std::move(t));
    // onUpdate puts this hook to sleep when the list runs empty, so without the wake a tween added
    // to an idle behaviour would never step.
    self->wakeHooks(kUpdate);
}

ObjectTween::~ObjectTween() { TweenStash::give(std::move(tweens_)); }

void ObjectTween::ScaleFrom(Node& node, const Hashtable& args) { Launch(node, Kind::Scale, args, true); }
void ObjectTween::ScaleTo(Node& node, const Hashtable& args) { Launch(node, Kind::Scale, args, false); }
void ObjectTween::FadeTo(Node& node, const Hashtable& args) { Launch(node, Kind::Fade, args, false); }
void ObjectTween::ShakeScale(Node& node, const Hashtable& args) { Launch(node, Kind::Shake, args, false); }
void ObjectTween::MoveTo(Node& node, const Hashtable& args) { Launch(node, Kind::Move, args, false); }

namespace {
bool present(const HashtableRef& args) {
    if (!args) Log::error("ObjectTween: no argument table given; no tween started");
    return args != nullptr;
}
}  // namespace

void ObjectTween::ScaleFrom(Node& node, const HashtableRef& args) {
    if (present(args)) ScaleFrom(node, *args);
}
void ObjectTween::ScaleTo(Node& node, const HashtableRef& args) {
    if (present(args)) ScaleTo(node, *args);
}
void ObjectTween::FadeTo(Node& node, const HashtableRef& args) {
    if (present(args)) FadeTo(node, *args);
}
void ObjectTween::ShakeScale(Node& node, const HashtableRef& args) {
    if (present(args)) ShakeScale(node, *args);
}
void ObjectTween::MoveTo(Node& node, const HashtableRef& args) {
    if (present(args)) MoveTo(node, *args);
}

// Entries are only marked, not erased, because a callback may call this in the middle of onUpdate,
// where indices must stay good. The next pass skips them and removes them.
void ObjectTween::Stop(Node& node) {
    if (ObjectTween* self = node.behaviour<ObjectTween>()) {
        for (Tween& t : self->tweens_) {
            t.done = true;
            t.args.reset();  // no later step reads it; its storage goes back now
        }
    }
}

int ObjectTween::Count(const Node& node) {
    const ObjectTween* self = node.behaviour<ObjectTween>();
    if (!self) return 0;
    return static_cast<int>(std::count_if(self->tweens_.begin(), self->tweens_.end(), [](const Tween& t) { return !t.done; }));
}

void ObjectTween::onUpdate() {
    // Tweens launched by a callback during this pass are appended and are
    // not due before the next frame, so the bound is taken once.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) step(i);
    std::erase_if(tweens_, [](const Tween& t) { return t.done; });
    if (tweens_.empty()) {
        // Until the next Launch, which takes kept storage again.
        TweenStash::give(std::move(tweens_));
        sleepHooks(kUpdate);
    }
}

// One frame of one entry. With time 1 and frames of 0.25, a tween launched in frame 10 without
// delay starts in frame 11, applies progress 0, 0.25, 0.5 and 0.75 in frames 11 to 14, and
// completes in frame 15. The value is applied before time advances, which is why the first step
// shows the start value.
void ObjectTween::step(std::size_t i) {
    Tween& t = tweens_[i];
    if (t.done || t.launchFrame >= node().scene().clock().frameCount()) return;
    const double now = node().scene().time();
    if (!t.started) {
        t.started = true;
        if (t.delay > 0) {
            t.waiting = true;
            t.delayStarted = now;
            return;
        }
        // Without a delay the code goes on below, so starting and the first apply share a frame.
        start(i);
    } else if (t.waiting) {
        // The wait ends after the frame's updates, so the run's first step
        // is in the next frame, as for a display tween.
        if (Clock::reached(now - t.delayStarted, t.delay)) {
            t.waiting = false;
            start(i);
        }
        return;
    }
    // Looked up again, since an "onstart" receiver may have launched a tween and moved the list's
    // storage.
    Tween& r = tweens_[i];
    // start leaves running false when the tween was stopped, had a bad callback name or was
    // dropped as a repeat.
    if (r.done || !r.running) return;
    if (TweenArgs::Unfinished(r.percentage, r.reverse)) {
        apply(r, false);
        if (!callBack(i, "onupdate")) return;
        advance(tweens_[i]);
    } else {
        complete(i);
    }
}

// "onstart" goes out before the conflict check and before the start values are read. So a newcomer
// that is then dropped has already sent it, and a change the receiver makes to the node counts as
// the starting point. A looping tween sends it again on every round.
void ObjectTween::start(std::size_t i) {
    if (!callBack(i, "onstart")) return;
    Tween& t = tweens_[i];
    // Later rounds keep the first round's end points; reading them again would take the node's
    // present state as the new start.
    if (!t.looped) {
        if (conflictDropsNewcomer(i)) return;
        generate(t);
    }
    t.running = true;
}

// Looks for a running tween of the same kind and settles with the first one found: an equal table
// ends the newcomer, any other ends the older tween where it stands, without "oncomplete". Tweens
// still in a delay are not running and do not count.
bool ObjectTween::conflictDropsNewcomer(std::size_t i) {
    Tween& newcomer = tweens_[i];
    for (std::size_t j = 0; j < tweens_.size(); ++j) {
        Tween& other = tweens_[j];
        if (j == i || other.done || !other.running || other.kind != newcomer.kind) continue;
        if (TweenArgs::SameTween(*other.args, *newcomer.args)) {
            newcomer.done = true;
            return true;
        }
        other.done = true;
        return false;
    }
    return false;
}

// Reads the end points when the run starts, not at the call, so what happened to the node during a
// delay is included. The fields change meaning with the kind: for a shake, to is the amount per
// axis and home the resting scale; for a fade, to.x is the target alpha.
void ObjectTween::generate(Tween& t) {
    const Hashtable& a = *t.args;
    Node& n = node();
    switch (t.kind) {
        case Kind::Scale:
            t.from = n.localScale();
            t.to = t.hasHome ? t.home : readVector(a, "scale", t.from);
            break;
        case Kind::Move:
            t.from = n.localPosition();
            t.to = t.from;
            // Unlike readVector, a "position" that is not a Point falls through to "x", "y" and
            // "z" without a warning.
            if (const Value* p = a.Find("position"); p && p->is(Value::Kind::Point) && p->asPoint()) {
                t.to = {p->asPoint()->x(), p->asPoint()->y(), t.from.z};
            } else {
                t.to = {TweenArgs::ReadFloat(a, "x", t.from.x), TweenArgs::ReadFloat(a, "y", t.from.y),
                        TweenArgs::ReadFloat(a, "z", t.from.z)};
            }
            break;
        case Kind::Shake:
            t.home = n.localScale();
            t.to = readVector(a, "amount", Vec3{});
            break;
        case Kind::Fade:
            t.fades.clear();
            collectRenderers(n, t.fades);
            t.to.x = TweenArgs::ReadFloat(a, "alpha", -1.0f);  // < 0: no "alpha", each keeps its own
            break;
    }
    if (const Value* s = a.Find("speed"); s && s->isNumber() && s->asFloat() > 0 &&
                                           (t.kind == Kind::Scale || t.kind == Kind::Move)) {
        // A positive speed overrides "time": from (0, 0, 0) to (3, 4, 0) at speed 10 takes 5 / 10
        // = 0.5. Equal end points give time 0, which Percentage counts as over.
        t.time = distance(t.from, t.to) / s->asFloat();
    }
}

void ObjectTween::apply(Tween& t, bool finished) {
    Node& n = node();
    const float p = t.percentage;
    switch (t.kind) {
        // At exactly 1 the target is set directly, so rounding in the curve cannot leave the node
        // slightly off it.
        case Kind::Scale: n.setLocalScale(p == 1.0f ? t.to : ease(t.ease, t.from, t.to, p)); break;
        case Kind::Move: n.setLocalPosition(p == 1.0f ? t.to : ease(t.ease, t.from, t.to, p)); break;
        case Kind::Shake: {
            if (finished) {
                n.setLocalScale(t.home);
                break;
            }
            auto& rng = n.scene().random();
            const float fade = 1.0f - std::clamp(p, 0.0f, 1.0f);
            // The spread shrinks as p grows: amount 0.2 at p = 0.5 with a draw of 0.75 gives 0.2 *
            // 0.5 * 0.5 = 0.05. Each axis makes its own draw.
            auto jitter = [&](float amount) { return amount * static_cast<float>(rng.nextDouble() * 2.0 - 1.0) * fade; };
            n.setLocalScale({t.home.x + jitter(t.to.x), t.home.y + jitter(t.to.y), t.home.z + jitter(t.to.z)});
            break;
        }
        case Kind::Fade: {
            const float target = t.to.x;
            for (auto& [handle, startAlpha] : t.fades) {
                Node* r = handle.get();
                if (!r || !r->renderer()) continue;
                const float goal = target < 0 ? startAlpha : target;
                setRendererAlpha(*r->renderer(), p == 1.0f ? goal : t.ease(startAlpha, goal, p));
            }
            break;
        }
    }
}

void ObjectTween::advance(Tween& t) {
    const Scene& s = node().scene();
    const double elapsed = t.useRealTime ? s.realTime() - t.lastRealTime : s.deltaTime();
    t.runningTime += static_cast<float>(elapsed);
    t.percentage = TweenArgs::Percentage(t.runningTime, t.time, t.reverse);
    t.lastRealTime = s.realTime();
}

void ObjectTween::complete(std::size_t i) {
    Tween& t = tweens_[i];
    t.running = false;
    // The last advance usually overshoots: 1.07 becomes 1, and -0.04 on a backward leg becomes 0,
    // so the end value is applied exactly once the run is over.
    t.percentage = TweenArgs::Settled(t.percentage);
    apply(t, true);
    if (t.loopType == TweenLoopType::none) {
        t.done = true;
    } else {
        t.runningTime = 0;
        if (t.loopType == TweenLoopType::pingPong) {
            // Progress stays at the end just reached, which is where the opposite leg begins:
            // after a forward leg it is 1 and counts down.
            t.reverse = !t.reverse;
        } else {
            t.percentage = 0;
            // A plain loop goes back to its start value at once, so during a delay before the next
            // round the node waits there and not at the end.
            apply(t, false);
        }
        t.looped = true;
        if (t.delay > 0) {
            t.waiting = true;
            t.delayStarted = node().scene().time();
        } else {
            start(i);
        }
    }
    // Delivered after the tween has ended (or restarted), so the receiver
    // sees it gone from Count.
    callBack(i, "oncomplete");
}

bool ObjectTween::callBack(std::size_t i, const char* kind) {
    // A copy of the reference: the receiver may launch tweens on this node,
    // which appends to tweens_ and may move the entry we came from.
    const HashtableRef args = tweens_[i].args;
    // A callback value that is not text ends the tween, otherwise the same error would be logged
    // on every frame.
    if (TweenArgs::SendCallback(*args, kind, &node()) == TweenArgs::CallbackOutcome::NotText) {
        tweens_[i].done = true;
        return false;
    }
    return !tweens_[i].done;
}

}  // namespace Engine
