/*
 * Turns argument tables into running tweens on display objects. A launch normalises the table,
 * marks it with a type and method, enters it in the class-wide registry and attaches a runner,
 * whose Init reads the table back out of that registry. From then on onUpdate drives the runner
 * through an optional delay, the start, the update steps and the completion, which either disposes
 * it or begins another pass. Calls that name a target work on the runners of its node, while calls
 * without one collect their targets from the registry first. Dispose retires a runner and takes
 * its table out.
 */
#include "tween/uTween.hpp"

#include <algorithm>
#include <cmath>

#include "core/Log.hpp"
#include "display/DisplayObject.hpp"
#include "engine/Clock.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/services/Uuid.hpp"

namespace Tavolin::Core::Display {

using Utils::Log;

namespace {

constexpr const char* kOnlyDisplayObjects = "uTween error=========only use in DisplayObject";

// A point from a Point, or from an engine-style vector given as a list of
// two or three numbers (x and y are taken). False for anything else.
bool readPoint(const Value& v, uTween::Point& out) {
    // The output is written on success alone, so callers fill it beforehand with the value to keep
    // when nothing can be read, as shapeMoveFrom does with the home position.
    if (v.is(Value::Kind::Point) && v.asPoint()) {
        out = *v.asPoint();
        return true;
    }
    if (v.is(Value::Kind::List) && v.asList()) {
        const ValueList& l = *v.asList();
        if ((l.size() == 2 || l.size() == 3) && l[0].isNumber() && l[1].isNumber()) {
            out = uTween::Point(l[0].asFloat(), l[1].asFloat());
            return true;
        }
    }
    return false;
}

// A missing or non-text entry reads as empty. The view does not own its text, so it must not be
// kept beyond the table.
std::string_view textOf(const Hashtable& args, std::string_view key) {
    const Value* v = args.Find(key);
    return v && v->is(Value::Kind::Text) ? std::string_view(v->asText()) : std::string_view();
}

// Into the runner's own string: a runner used again keeps its storage.
void readText(const Hashtable& args, std::string_view key, std::string& out) {
    const Value* v = args.Find(key);
    if (v && v->is(Value::Kind::Text)) {
        out.assign(v->asText());
    } else {
        out.clear();
    }
}

// Null when the value holds no behaviour. RetrieveArgs compares nodes rather than objects, so a
// table belongs to a runner when its target sits on the same node.
Engine::Node* nodeOf(const Value& target) {
    Engine::Behaviour* b = target.asObject<Engine::Behaviour>();
    return b ? &b->node() : nullptr;
}

bool usable(DisplayObject* target) {
    if (target && !target->deleted()) return true;
    Log::message(kOnlyDisplayObjects);
    return false;
}

// The table forms' shapes, run after normalisation.
void shapeMoveTo(DisplayObject&, Hashtable& a) {
    // A list such as 3, 4 is stored back as a Point. An unreadable position stays as it is, and
    // GenerateTargets then falls back to "x" and "y".
    if (const Value* p = a.Find("position")) {
        uTween::Point pt;
        if (readPoint(*p, pt)) a.Set("position", makePoint(pt));
    }
    a.Set("type", "move");
    a.Set("method", "to");
}

void shapeMoveFrom(DisplayObject& target, Hashtable& a) {
    // With the target at (10, 20) and "x" 50, the target jumps to (50, 20) and "position" becomes
    // (10, 20), so the run leads back home. "x" stays in the table but no longer counts, because
    // GenerateTargets looks at "position" first.
    if (!a.ContainsKey("path")) {
        const uTween::Point home = target.Postion();
        uTween::Point from = home;
        if (const Value* p = a.Find("position")) {
            readPoint(*p, from);  // anything else leaves the current position
        } else {
            from = uTween::Point(TweenArgs::ReadFloat(a, "x", home.x()), TweenArgs::ReadFloat(a, "y", home.y()));
        }
        // At once, also when a delay is given; the run is a move-to home.
        target.Postion(from);
        a.Set("position", makePoint(home));
    }
    a.Set("type", "move");
    a.Set("method", "to");
}

void shapeMoveBy(DisplayObject&, Hashtable& a) {
    a.Set("type", "move");
    a.Set("method", "by");
}

// GenerateTargets treats "add" just like "by"; the separate method name still matters to
// ConflictCheck, which compares methods.
void shapeMoveAdd(DisplayObject&, Hashtable& a) {
    a.Set("type", "move");
    a.Set("method", "add");
}

void shapeScaleTo(DisplayObject&, Hashtable& a) {
    a.Set("type", "scale");
    a.Set("method", "to");
}

}  // namespace

// Distinct ids, not secret ones: a launch must not cost a system call.
std::string uTween::GenerateID() { return Engine::distinctUuid(); }

// --- table forms -------------------------------------------------------------

void uTween::Prepare(DisplayObject* target, const HashtableRef& args, const char* operation,
                     void (*shape)(DisplayObject&, Hashtable&)) {
    if (!args) {
        Log::error(std::string("uTween Error: ") + operation + " got no argument table; no tween started");
        return;
    }
    HashtableRef normalised = ModifyArgs(*args);
    // Checked before the shape function runs, because shapeMoveFrom reads and moves the target
    // immediately.
    if (!usable(target)) return;
    shape(*target, *normalised);
    Launch(target, normalised);
}

// The point forms just pack their arguments into a table, so both forms share the checks and the
// shaping in Prepare.
void uTween::MoveTo(DisplayObject* target, const Point& position, float time) {
    MoveTo(target, Hash({"position", makePoint(position), "time", time}));
}
void uTween::MoveTo(DisplayObject* target, const HashtableRef& args) { Prepare(target, args, "MoveTo", shapeMoveTo); }

void uTween::MoveFrom(DisplayObject* target, const Point& position, float time) {
    MoveFrom(target, Hash({"position", makePoint(position), "time", time}));
}
void uTween::MoveFrom(DisplayObject* target, const HashtableRef& args) {
    Prepare(target, args, "MoveFrom", shapeMoveFrom);
}

void uTween::MoveBy(DisplayObject* target, const Point& amount, float time) {
    MoveBy(target, Hash({"amount", makePoint(amount), "time", time}));
}
void uTween::MoveBy(DisplayObject* target, const HashtableRef& args) { Prepare(target, args, "MoveBy", shapeMoveBy); }

void uTween::MoveAdd(DisplayObject* target, const Point& amount, float time) {
    MoveAdd(target, Hash({"amount", makePoint(amount), "time", time}));
}
void uTween::MoveAdd(DisplayObject* target, const HashtableRef& args) {
    Prepare(target, args, "MoveAdd", shapeMoveAdd);
}

void uTween::ScaleTo(DisplayObject* target, const Point& point, float time) {
    ScaleTo(target, Hash({"scale", makePoint(point), "time", time}));
}
void uTween::ScaleTo(DisplayObject* target, const HashtableRef& args) {
    Prepare(target, args, "ScaleTo", shapeScaleTo);
}

void uTween::Launch(DisplayObject* target, const HashtableRef& args) {
    if (!args) {
        Log::error("uTween Error: Launch got no argument table; no tween started");
        return;
    }
    if (!usable(target)) return;
    // A caller's own id is kept. It has to be unique among live tweens, because Dispose removes
    // the first registry entry with a matching id.
    if (!args->ContainsKey("id")) args->Set("id", GenerateID());
    // A "target" already in the table is kept too; it must lie on this target's node, or
    // RetrieveArgs will not find the table for the new runner.
    if (!args->ContainsKey("target")) args->Set("target", Value(static_cast<const Object*>(target)));
    // Must come before Attach and at the front: Init takes the first table whose target is on its
    // node. Appended at the end, a second tween on the same object would read the first one's
    // table.
    tweens.insert(tweens.begin(), args);
    Attach(*target)->Init();
}

// --- runners on a display object --------------------------------------------

bool uTween::Reusable() const {
    // A runner disposed in frame 7 can be taken from frame 8 on. Within frame 7 its own completion
    // may still be on the stack, and a launch from that callback must not reset it underneath.
    return tween_deleted && disposedFrame_ < node().scene().clock().frameCount();
}

uTween* uTween::Attach(DisplayObject& target) {
    Engine::Node& n = target.node();
    uTween* runner = nullptr;
    for (const auto& b : n.behaviours()) {
        auto* u = TypeCast::to<uTween>(b.get());
        if (u && u->Reusable()) {
            runner = u;
            break;
        }
    }
    if (!runner) {
        runner = &n.addBehaviour<uTween>();
    } else {
        // Back to a fresh runner's state; the point list keeps its storage.
        std::vector<Point> keep = std::move(runner->point3s);
        // A field added to the class needs its reset here as well, or the next tween inherits the
        // old value. A left-over loop flag, for example, would make TweenStart skip
        // GenerateTargets and leave apply null.
        keep.clear();
        runner->id.clear();
        runner->type.clear();
        runner->method.clear();
        runner->_name.clear();
        runner->time = runner->delay = 0;
        runner->loopType = LoopType::none;
        runner->easeType = EaseType::easeOutExpo;
        runner->isRunning = runner->isPaused = false;
        runner->runningTime = runner->percentage = 0;
        runner->delayStarted = runner->lastRealTime = 0;
        runner->tweenArguments.reset();
        runner->loop = runner->reverse = runner->wasPaused = runner->physics = runner->useRealTime = false;
        runner->ease = nullptr;
        runner->apply = nullptr;
        runner->point3s = std::move(keep);
        runner->preUpdate = Point();
        runner->displayObject.reset();
        runner->tween_deleted = false;
        runner->started_ = runner->waiting_ = runner->pausedInWait_ = false;
        runner->waitLength_ = runner->delayLeft_ = 0;
    }
    runner->launchFrame_ = n.scene().clock().frameCount();
    runner->attachSerial_ = nextSerial_++;
    // onUpdate put the retired runner's update hook to sleep, so a reused runner would make no
    // step without this.
    runner->wakeHooks(kUpdate);
    return runner;
}

const std::vector<uTween*>& uTween::RunnersOf(DisplayObject& target) {
    static std::vector<uTween*> scratch;
    scratch.clear();
    for (const auto& b : target.node().behaviours()) {
        auto* u = TypeCast::to<uTween>(b.get());
        // Retired runners stay among the node's behaviours, so the flag and not their presence
        // tells which ones are live.
        if (u && !u->tween_deleted) scratch.push_back(u);
    }
    // Reuse breaks the link between position on the node and launch order: if the first of two
    // runners retires and is used again, it is still listed first although its tween is now the
    // newest. The serial restores launch order.
    std::sort(scratch.begin(), scratch.end(),
              [](const uTween* a, const uTween* b) { return a->attachSerial_ < b->attachSerial_; });
    return scratch;
}

std::vector<Handle<DisplayObject>> uTween::RegisteredTargets() {
    std::vector<Handle<DisplayObject>> out;
    out.reserve(tweens.size());
    for (const HashtableRef& t : tweens) {
        // An object with three tweens is listed three times. The operations tolerate that, since
        // pausing, resuming or disposing a runner a second time does nothing.
        if (const Value* v = t->Find("target")) out.emplace_back(v->asObject<DisplayObject>());
    }
    return out;
}

// --- initialisation ----------------------------------------------------------

void uTween::Init() {
    auto* owner = node().behaviour<DisplayObject>();
    if (!owner || owner->deleted()) {
        Log::message(kOnlyDisplayObjects);
        RetrieveArgs();  // to learn the id whose table must leave the registry
        Dispose();
        return;
    }
    displayObject = owner;
    RetrieveArgs();
    // Needs the easeType that RetrieveArgs has just read.
    GetEasingFunction();
    lastRealTime = node().scene().realTime();
}

void uTween::RetrieveArgs() {
    for (const HashtableRef& t : tweens) {
        const Value* target = t->Find("target");
        if (target && nodeOf(*target) == &node()) {
            tweenArguments = t;
            break;
        }
    }
    // Without a table the id stays empty and the delay 0; the first step then reaches
    // GenerateTargets, which disposes the runner.
    if (!tweenArguments) return;
    const Hashtable& a = *tweenArguments;
    readText(a, "id", id);
    readText(a, "type", type);
    readText(a, "name", _name);
    readText(a, "method", method);
    // Defaults fill in for missing keys once, at launch, so changing them later does not alter
    // these fields of a runner already launched.
    time = TweenArgs::ReadFloat(a, "time", Defaults.time);
    delay = TweenArgs::ReadFloat(a, "delay", Defaults.delay);
    loopType = a.ContainsKey("looptype") ? TweenArgs::ReadLoopType(a.Find("looptype")) : Defaults.loopType;
    easeType = TweenArgs::ReadEaseType(a.Find("easetype"), Defaults.easeType);
    useRealTime = TweenArgs::ReadBool(a, "ignoretimescale", Defaults.useRealTime);
}

void uTween::GetEasingFunction() { ease = TweenEasing::function(easeType); }

// --- the run -------------------------------------------------------------------

void uTween::onUpdate() {
    if (tween_deleted) {
        // Done, and its completion has read its table: the table goes, and
        // the runner sleeps until Attach uses it again.
        tweenArguments.reset();
        sleepHooks(kUpdate);
        return;
    }
    // Comes after the deleted check so that a runner stopped while paused still drops its table
    // and goes to sleep.
    if (isPaused || physics) return;
    const Engine::Scene& scene = node().scene();
    // A runner launched in frame 10 first gets past this line in frame 11, whatever moment of
    // frame 10 the launch fell in.
    if (launchFrame_ >= scene.clock().frameCount()) return;
    if (!started_) {
        started_ = true;
        if (delay > 0) {
            TweenDelay(delay);
            return;
        }
        TweenStart();
    } else if (waiting_) {
        // A delay ends after the frame's updates: the run's first step is
        // in the next frame.
        if (Engine::Clock::reached(scene.time() - delayStarted, waitLength_)) {
            waiting_ = false;
            wasPaused = false;
            TweenStart();
        }
        return;
    }
    // TweenStart can end the tween: through the "onstart" receiver, through ConflictCheck, or
    // because GenerateTargets could not use the table.
    if (tween_deleted || !isRunning) return;
    // The test looks at the percentage left by the previous step. With a time of 1 s, no delay and
    // frames of 0.25 s, four steps update and the fifth completes.
    if (TweenArgs::Unfinished(percentage, reverse)) {
        TweenUpdate();
    } else {
        TweenComplete();
    }
}

void uTween::TweenDelay(float seconds) {
    // The wait is measured in scene time, also for a tween with "ignoretimescale"; that key
    // selects the clock in UpdatePercentage.
    delayStarted = node().scene().time();
    waitLength_ = seconds;
    waiting_ = true;
}

void uTween::TweenStart() {
    // Sent before the targets are worked out, so a receiver that moves the object here changes the
    // start position. It is sent again for each pass of a looping tween.
    CallBack("onstart");
    if (tween_deleted) return;
    // Later passes keep the points, the duration and the apply method of the first one. Reading
    // the target again would take the end of the last pass as the new start.
    if (!loop) {
        ConflictCheck();
        if (tween_deleted) return;
        GenerateTargets();
        if (tween_deleted) return;
    }
    isRunning = true;
}

// apply is set whenever this runs, because isRunning becomes true only after GenerateTargets has
// succeeded, in this pass or an earlier one.
void uTween::TweenUpdate() {
    (this->*apply)();
    CallBack("onupdate");
    if (tween_deleted) return;
    UpdatePercentage();
}

void uTween::UpdatePercentage() {
    const Engine::Scene& scene = node().scene();
    const double elapsed = useRealTime ? scene.realTime() - lastRealTime : scene.deltaTime();
    // Counts upwards in both directions of a ping-pong; reverse just changes how the percentage is
    // derived from it.
    runningTime += static_cast<float>(elapsed);
    percentage = TweenArgs::Percentage(runningTime, time, reverse);
    lastRealTime = scene.realTime();
}

void uTween::TweenComplete() {
    isRunning = false;
    // The end has to be hit exactly: the move-to and scale-to methods compare the percentage with
    // 1.0f and then use the stored end point itself.
    percentage = TweenArgs::Settled(percentage);
    (this->*apply)();
    // Otherwise Dispose would drop the table, and CallBack, finding none, would send no
    // "oncomplete".
    keepArgs_ = true;  // the completion below reads them
    if (loopType == LoopType::none) {
        Dispose();
    } else {
        TweenLoop();
    }
    // After Dispose on purpose: the receiver no longer counts this tween.
    CallBack("oncomplete");
    keepArgs_ = false;
    // A runner is not used again within the frame it ended in: still ours.
    if (tween_deleted) tweenArguments.reset();
}

void uTween::TweenLoop() {
    runningTime = 0;
    // Ping-pong stays at the end it has reached and turns round, whereas the other loop puts the
    // target back at its start at once, before any delay.
    if (loopType == LoopType::pingPong) {
        reverse = !reverse;
    } else {
        percentage = 0;
        (this->*apply)();
    }
    TweenRestart();
}

void uTween::TweenRestart() {
    // Set before any wait, so a restart resumed after a pause still keeps
    // its targets.
    loop = true;
    // The start delay is repeated before each pass, not just the first.
    if (delay > 0) {
        TweenDelay(delay);
    } else {
        TweenStart();
    }
}

void uTween::ConflictCheck() {
    DisplayObject* target = displayObject.get();
    if (!target) return;
    keepArgs_ = true;  // compared with the later runners even once disposed
    for (uTween* other : RunnersOf(*target)) {
        // Tweens still waiting out their first delay are not running and so cause no conflict;
        // neither does a "scale" beside a "move".
        if (other == this || !other->isRunning || other->type != type) continue;
        // The first running tween of the same type decides. If it is a "by" and this one a "to",
        // both go on.
        if (other->method != method) break;
        if (!other->tweenArguments || !tweenArguments) break;
        // A differing tween gives way where it stands, without its end value or "oncomplete".
        // GenerateTargets runs after this check and takes over from that position.
        if (!TweenArgs::SameTween(*other->tweenArguments, *tweenArguments)) {
            other->Dispose();
            break;
        }
        Dispose();  // the identical running tween goes on
    }
    keepArgs_ = false;
    if (tween_deleted) tweenArguments.reset();
}

void uTween::GenerateTargets() {
    DisplayObject* target = displayObject.get();
    if (!target || !tweenArguments) {
        Dispose();
        return;
    }
    const Hashtable& a = *tweenArguments;
    // In point3s, slot 0 is the start, slot 1 the end and slot 2 the eased value of the current
    // step; "by" and "add" moves have a fourth slot for the value last applied.
    Point p0, p1;
    if (type == "move" && method == "to") {
        if (a.ContainsKey("path")) {
            Log::error("uTween Error: \"path\" moves are not supported; tween ended");
            Dispose();
            return;
        }
        p0 = target->Postion();
        p1 = p0;
        const Value* position = a.Find("position");
        // An axis that is not given stays put: from (10, 20) with "x" 50 alone, the end is (50,
        // 20).
        if (!position || !readPoint(*position, p1)) {
            p1 = Point(TweenArgs::ReadFloat(a, "x", p0.x()), TweenArgs::ReadFloat(a, "y", p0.y()));
        }
        point3s.assign({p0, p1, Point()});
        apply = &uTween::ApplyMoveToTargets;
    } else if (type == "move" && (method == "by" || method == "add")) {
        p0 = target->Postion();
        Point amount;
        const Value* given = a.Find("amount");
        // Amounts are relative and a missing axis counts as 0: from (10, 20), an amount of (5, 0)
        // ends at (15, 20).
        if (given && readPoint(*given, amount)) {
            p1 = p0 + amount;
        } else {
            p1 = Point(p0.x() + TweenArgs::ReadFloat(a, "x", 0), p0.y() + TweenArgs::ReadFloat(a, "y", 0));
        }
        point3s.assign({p0, p1, Point(), p0});
        apply = &uTween::ApplyMoveByTargets;
    } else if (type == "scale" && method == "to") {
        p0 = Point(target->scaleX(), target->scaleY());
        p1 = p0;
        const Value* scale = a.Find("scale");
        // A single number scales both axes alike, so 2 means (2, 2). A point gives them
        // separately, and without either, a missing "scalex" or "scaley" keeps the current factor.
        if (scale && scale->isNumber()) {
            p1 = Point(scale->asFloat(), scale->asFloat());
        } else if (!scale || !readPoint(*scale, p1)) {
            p1 = Point(TweenArgs::ReadFloat(a, "scalex", p0.x()), TweenArgs::ReadFloat(a, "scaley", p0.y()));
        }
        point3s.assign({p0, p1, Point()});
        apply = &uTween::ApplyScaleToTargets;
    } else {
        Log::error("uTween Error: no tween of type \"" + type + "\" and method \"" + method + "\"; tween ended");
        Dispose();
        return;
    }
    if (!ease) {
        // punch names no curve; the tween still has to arrive.
        Log::warning("uTween: Unsupported easeType supplied! Default will be used.");
        ease = TweenEasing::function(Defaults.easeType);
    }
    // A positive speed replaces the time: from (0, 0) to (30, 40) is a distance of 50, which at
    // speed 25 takes 2 s. Zero or negative speeds are ignored. For a scale, the distance is the
    // one between the two pairs of factors.
    if (const Value* speed = a.Find("speed"); speed && speed->isNumber() && speed->asFloat() > 0) {
        time = std::fabs(Point::distance(point3s[0], point3s[1])) / speed->asFloat();
    }
}

void uTween::ApplyMoveToTargets() {
    DisplayObject* target = displayObject.get();
    if (!target) return;
    preUpdate = target->Postion();
    point3s[2].set(ease(point3s[0].x(), point3s[1].x(), percentage), ease(point3s[0].y(), point3s[1].y(), percentage));
    // At 1 the stored end is used instead of the curve's result, so rounding in the easing cannot
    // leave the object slightly off.
    target->Postion(percentage == 1.0f ? point3s[1] : point3s[2]);
}

void uTween::ApplyMoveByTargets() {
    DisplayObject* target = displayObject.get();
    if (!target) return;
    preUpdate = target->Postion();
    point3s[2].set(ease(point3s[0].x(), point3s[1].x(), percentage), ease(point3s[0].y(), point3s[1].y(), percentage));
    // Sets an absolute position between the fixed start and end, so movement made by other code
    // between two steps is overwritten.
    target->Postion(point3s[2]);
    point3s[3] = point3s[2];
}

void uTween::ApplyScaleToTargets() {
    DisplayObject* target = displayObject.get();
    if (!target) return;
    point3s[2].set(ease(point3s[0].x(), point3s[1].x(), percentage), ease(point3s[0].y(), point3s[1].y(), percentage));
    const Point& s = percentage == 1.0f ? point3s[1] : point3s[2];
    target->scaleX(s.x());
    target->scaleY(s.y());
}

void uTween::CallBack(std::string_view kind) {
    if (!tweenArguments) return;
    // A reference of our own: the receiver may stop this tween, and a later
    // launch on this node may take the runner over only in a later frame.
    const HashtableRef args = tweenArguments;
    DisplayObject* target = displayObject.get();
    Engine::Node* fallback = target ? &target->node() : nullptr;
    // A callback entry that is not text ends the tween, which is one more reason for callers to
    // test tween_deleted after each callback before going on.
    if (TweenArgs::SendCallback(*args, kind, fallback) == TweenArgs::CallbackOutcome::NotText) Dispose();
}

void uTween::Dispose() {
    if (tween_deleted) return;
    tween_deleted = true;
    isRunning = false;
    waiting_ = false;
    disposedFrame_ = node().scene().clock().frameCount();
    // A runner that found no table has an empty id and no entry to take out.
    if (!id.empty()) {
        auto it = std::find_if(tweens.begin(), tweens.end(), [this](const HashtableRef& t) {
            const Value* v = t->Find("id");
            return v && v->is(Value::Kind::Text) && v->asText() == id;
        });
        if (it != tweens.end()) tweens.erase(it);
    }
    // The table goes now (its storage back for the next tweens), unless the
    // completion or the conflict check still reads it.
    if (!keepArgs_) tweenArguments.reset();
}

// The registry is class-wide and would otherwise keep the table, and count it, after the node has
// gone.
void uTween::onEndOfLife() { Dispose(); }

// --- pause and resume -------------------------------------------------------------

void uTween::PauseRunner() {
    if (isPaused || tween_deleted) return;
    // A 2 s delay paused after 0.5 s leaves 1.5 s. TweenDelay stores that as the new wait length,
    // so a second pause measures against the shortened wait.
    if (waiting_) {
        // The wait is cancelled; what is left of it runs after Resume.
        delayLeft_ = waitLength_ - static_cast<float>(node().scene().time() - delayStarted);
        waiting_ = false;
        pausedInWait_ = true;
    }
    isPaused = true;
}

void uTween::ResumeRunner() {
    if (!isPaused || tween_deleted) return;
    isPaused = false;
    if (pausedInWait_) {
        pausedInWait_ = false;
        wasPaused = true;
        // A pause can fall after the delay ran out but before onUpdate noticed, which makes the
        // rest negative; it is then treated as no wait.
        TweenDelay(std::max(delayLeft_, 0.0f));
    }
}

namespace {
// The target's runners that pass the filter; an empty filter passes all.
template <class Runners, class F>
void eachMatching(const Runners& runners, std::string_view filter, F f) {
    // The callback may dispose runners during the loop, because Dispose flags a runner and leaves
    // this list unchanged.
    for (uTween* r : runners) {
        if (TweenArgs::TypeMatches(r->type, r->method, filter)) f(*r);
    }
}
}  // namespace

// The operation is a plain function pointer, so the lambdas passed in cannot capture; the filter
// or name travels through arg instead.
void uTween::ForRegisteredTargets(std::string_view arg, void (*op)(DisplayObject*, std::string_view)) {
    // Targets first: the operation changes the registry.
    for (const auto& t : RegisteredTargets()) op(t.get(), arg);
}

// This form does the work. The others supply an empty filter or apply it to each registered
// target, and a null target is ignored.
void uTween::Pause(DisplayObject* target, std::string_view filter) {
    if (target) eachMatching(RunnersOf(*target), filter, [](uTween& r) { r.PauseRunner(); });
}
void uTween::Pause(DisplayObject* target) { Pause(target, std::string_view()); }
void uTween::Pause(std::string_view filter) { ForRegisteredTargets(filter, [](DisplayObject* t, std::string_view f) { Pause(t, f); }); }
void uTween::Pause() { Pause(std::string_view()); }

void uTween::Resume(DisplayObject* target, std::string_view filter) {
    if (target) eachMatching(RunnersOf(*target), filter, [](uTween& r) { r.ResumeRunner(); });
}
void uTween::Resume(DisplayObject* target) { Resume(target, std::string_view()); }
void uTween::Resume(std::string_view filter) { ForRegisteredTargets(filter, [](DisplayObject* t, std::string_view f) { Resume(t, f); }); }
void uTween::Resume() { Resume(std::string_view()); }

void uTween::Stop(DisplayObject* target, std::string_view filter) {
    if (target) eachMatching(RunnersOf(*target), filter, [](uTween& r) { r.Dispose(); });
}
void uTween::Stop(DisplayObject* target) { Stop(target, std::string_view()); }
void uTween::Stop(std::string_view filter) { ForRegisteredTargets(filter, [](DisplayObject* t, std::string_view f) { Stop(t, f); }); }
void uTween::Stop() {
    ForRegisteredTargets({}, [](DisplayObject* t, std::string_view) { Stop(t); });
    // Leaves the registry empty even when an entry's target led to no live runner that could
    // remove it.
    tweens.clear();
}

void uTween::StopByName(DisplayObject* target, std::string_view name) {
    if (!target) return;
    for (uTween* r : RunnersOf(*target)) {
        // Compares the whole name exactly, so an empty name matches the tweens launched without
        // one.
        if (r->_name == name) r->Dispose();
    }
}
void uTween::StopByName(std::string_view name) { ForRegisteredTargets(name, [](DisplayObject* t, std::string_view n) { StopByName(t, n); }); }

// The forms without a target count registry tables, including tweens still waiting or paused; the
// target forms count live runners on the node.
int uTween::Count() { return static_cast<int>(tweens.size()); }
int uTween::Count(std::string_view filter) {
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [filter](const HashtableRef& t) {
        return TweenArgs::TypeMatches(textOf(*t, "type"), textOf(*t, "method"), filter);
    }));
}
int uTween::Count(DisplayObject* target) { return target ? static_cast<int>(RunnersOf(*target).size()) : 0; }
int uTween::Count(DisplayObject* target, std::string_view filter) {
    int n = 0;
    if (target) eachMatching(RunnersOf(*target), filter, [&n](uTween&) { ++n; });
    return n;
}

}  // namespace Tavolin::Core::Display
