#pragma once
// The tween engine of display objects: move to, from or by, and scale to,
// over a time along an easing curve, with a start delay, looping, and
// callbacks named by text at start, at every update and at completion.
//
// Every operation is class-level. A tween is an argument table (see
// TweenArgs: keys ignore case, numbers are floats), entered newest first in
// the class-wide registry `tweens`, plus one runner: a uTween behaviour on
// the target's node, driven by the scene's frame loop. A display object may
// carry several runners; they are "its" runners because they sit on its
// node, and they die with it.
//
// Lifetime of a runner. Dispose() takes the tween's table out of the
// registry at once and retires the runner: it makes no further step or
// callback. Its memory stays on the node (the node owns its behaviours and
// the engine frees them only with the node), so code already on the stack,
// such as a completion callback that runs after Dispose, never touches freed
// memory. From the next frame on, a retired runner is handed to the next
// tween launched on the same node instead of a new one, so a node carries
// at most as many runners as it ever ran at once, and a steady stream of
// tweens costs no new behaviours.
//
// Timing. A runner makes its first step in the frame after the one it was
// launched in. Without a delay the first step starts the tween and applies
// percentage 0; with one, the tween starts in the frame the delay has run
// out and applies 0 in the next. Each step applies the eased value, then
// advances by the frame's game-time delta (real time with
// "ignoretimescale"); the step after the time is used up applies the end
// value, ends or restarts the run, and then sends "oncomplete".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "core/Point.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Vector.hpp"
#include "engine/objecttween/TweenArgs.hpp"
#include "engine/objecttween/TweenEasing.hpp"

namespace Tavolin::Core::Display {

class DisplayObject;

// The class-wide defaults of uTween (uTween::Defaults).
struct uTweenDefaults {
    float time = 1.0f;
    float delay = 0.0f;
    TweenLoopType loopType = TweenLoopType::none;
    TweenEaseType easeType = TweenEaseType::easeOutExpo;
    bool useRealTime = false;
    // Look-at rotation only, which this engine leaves out.
    float updateTimePercentage = 0.05f;
    float updateTime = 0.05f;
    Engine::Vec3 up{0, 1, 0};
};

class uTween final : public Engine::Behaviour {
public:
    using Point = Utils::Point;
    using EaseType = TweenEaseType;
    using LoopType = TweenLoopType;
    using EasingFunction = TweenEasingFunction;
    using ApplyTween = void (uTween::*)();

    using DefaultsType = uTweenDefaults;
    static inline DefaultsType Defaults;

    // One table per live tween, newest first.
    static inline std::vector<HashtableRef> tweens;

    static HashtableRef Hash(std::initializer_list<Value> args) { return TweenArgs::Hash(args); }
    static HashtableRef ModifyArgs(Hashtable& args) { return TweenArgs::ModifyArgs(args); }
    static std::string GenerateID();

    // A null table (a failed Hash) or a null or disposed target is refused
    // with a log line.
    static void MoveTo(DisplayObject* target, const Point& position, float time);
    static void MoveTo(DisplayObject* target, const HashtableRef& args);
    static void MoveFrom(DisplayObject* target, const Point& position, float time);
    static void MoveFrom(DisplayObject* target, const HashtableRef& args);
    static void MoveBy(DisplayObject* target, const Point& amount, float time);
    static void MoveBy(DisplayObject* target, const HashtableRef& args);
    static void MoveAdd(DisplayObject* target, const Point& amount, float time);
    static void MoveAdd(DisplayObject* target, const HashtableRef& args);
    static void ScaleTo(DisplayObject* target, const Point& point, float time);
    static void ScaleTo(DisplayObject* target, const HashtableRef& args);
    // Registers a prepared (normalised) table and attaches a runner.
    static void Launch(DisplayObject* target, const HashtableRef& args);

    static void Pause();
    static void Pause(std::string_view type);
    static void Pause(DisplayObject* target);
    static void Pause(DisplayObject* target, std::string_view type);
    static void Resume();
    static void Resume(std::string_view type);
    static void Resume(DisplayObject* target);
    static void Resume(DisplayObject* target, std::string_view type);
    static void Stop();
    static void Stop(std::string_view type);
    static void Stop(DisplayObject* target);
    static void Stop(DisplayObject* target, std::string_view type);
    static void StopByName(std::string_view name);
    static void StopByName(DisplayObject* target, std::string_view name);
    static int Count();
    static int Count(std::string_view type);
    // Live (not yet disposed) runners on the target.
    static int Count(DisplayObject* target);
    static int Count(DisplayObject* target, std::string_view type);

    explicit uTween(Engine::Node& node) : Engine::Behaviour(node) {}

    // Ends this tween; see the lifetime note above. Idempotent.
    void Dispose();

    unsigned callbacks() const override { return kUpdate; }
    void onUpdate() override;
    void onEndOfLife() override;

    // --- state, in the order of its description -----------------------------
    std::string id, type, method, _name;
    float time = 0;
    float delay = 0;
    LoopType loopType = LoopType::none;
    EaseType easeType = EaseType::easeOutExpo;
    bool isRunning = false;
    bool isPaused = false;
    float runningTime = 0;
    float percentage = 0;
    double delayStarted = 0;
    HashtableRef tweenArguments;
    double lastRealTime = 0;
    bool loop = false;
    bool reverse = false;
    bool wasPaused = false;
    bool physics = false;  // no physics bodies in this engine
    bool useRealTime = false;
    EasingFunction ease = nullptr;
    ApplyTween apply = nullptr;
    std::vector<Point> point3s;
    Point preUpdate;
    Handle<DisplayObject> displayObject;
    bool tween_deleted = false;

private:
    static void Prepare(DisplayObject* target, const HashtableRef& args, const char* operation,
                        void (*shape)(DisplayObject&, Hashtable&));
    static uTween* Attach(DisplayObject& target);
    // The target's live runners in attach order, into a shared scratch list
    // (valid until the next call; nothing that fills it runs callbacks).
    static const std::vector<uTween*>& RunnersOf(DisplayObject& target);
    static std::vector<Handle<DisplayObject>> RegisteredTargets();
    // op(target, arg) for the "target" of every registry entry, collected
    // before the first call.
    static void ForRegisteredTargets(std::string_view arg, void (*op)(DisplayObject*, std::string_view));
    bool Reusable() const;

    void Init();
    void RetrieveArgs();
    void GetEasingFunction();
    void TweenDelay(float seconds);
    void TweenStart();
    void TweenUpdate();
    void UpdatePercentage();
    void TweenComplete();
    void TweenLoop();
    void TweenRestart();
    void ConflictCheck();
    void GenerateTargets();
    void ApplyMoveToTargets();
    void ApplyMoveByTargets();
    void ApplyScaleToTargets();
    void CallBack(std::string_view kind);
    void PauseRunner();
    void ResumeRunner();

    std::int64_t launchFrame_ = 0;
    std::int64_t disposedFrame_ = 0;
    bool keepArgs_ = false;  // Dispose leaves tweenArguments for the caller
    std::uint64_t attachSerial_ = 0;
    bool started_ = false;  // the first frame step has been made
    bool waiting_ = false;  // a delay wait is pending
    float waitLength_ = 0;
    float delayLeft_ = 0;       // what a pause left of a pending delay wait
    bool pausedInWait_ = false;
    static inline std::uint64_t nextSerial_ = 1;
};

}  // namespace Tavolin::Core::Display
