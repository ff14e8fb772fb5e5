#pragma once
// Tweens that act on an engine node directly, for the code that animates
// engine objects rather than display objects: scale-from, scale-to, fade-to
// (the alpha of every renderer in the node's subtree), a scale shake and a
// move-to, and stop-all on a node.
//
// They take the display tweens' argument table (keys ignore case, numbers are
// floats): "time" (1), "delay" (0), "easetype" (easeOutExpo; an unknown name
// such as "easeOutIn" logs a warning and falls back to it), "looptype",
// "ignoretimescale", "speed", and the callbacks "onstart", "onupdate",
// "oncomplete" with their "...target" (a node or a behaviour; default: the
// node itself) and "...params". Per operation:
//   ScaleFrom  "scale" (float f for every axis, or a Point for x and y) or
//              "x", "y", "z": the node jumps to that scale at once, even
//              with a delay, and tweens back to the scale it had;
//   ScaleTo    the same keys: from the current scale to that one;
//   FadeTo     "alpha": every renderer of the subtree, from its own alpha;
//   ShakeScale "amount" (float or Point) or "x", "y", "z": the scale jitters
//              around where it stood, within amount on each axis and dying
//              away linearly, and ends exactly where it began;
//   MoveTo     "position" (a Point) or "x", "y", "z": local position, in
//              engine units.
//
// One run behaves as a display tween's: the first frame after the call
// applies the start value, each later one the eased value, and the frame
// after the time is used up applies the end value and sends "oncomplete".
// A newcomer of the same kind on a node replaces the running one when it
// starts, unless its table is the same, in which case the newcomer is
// dropped.
//
// The tweens of a node live in one ObjectTween behaviour on it, added on the
// first call; it dies with the node. Their list's storage is recycled
// (core/Recycler.hpp): a node whose tweens have all ended gives it back, and
// a launch that needs room takes kept storage, so the pooled balls, each
// with its own behaviour, launch their tweens in play without allocating.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Recycler.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Node.hpp"
#include "engine/Vector.hpp"
#include "engine/objecttween/TweenArgs.hpp"

namespace Engine {

class ObjectTween final : public Behaviour {
public:
    explicit ObjectTween(Node& node) : Behaviour(node) {}
    ~ObjectTween() override;

    static void ScaleFrom(Node& node, const Hashtable& args);
    static void ScaleTo(Node& node, const Hashtable& args);
    static void FadeTo(Node& node, const Hashtable& args);
    static void ShakeScale(Node& node, const Hashtable& args);
    static void MoveTo(Node& node, const Hashtable& args);
    // For tables made with Hash: null (a failed Hash) is refused with a log
    // line.
    static void ScaleFrom(Node& node, const HashtableRef& args);
    static void ScaleTo(Node& node, const HashtableRef& args);
    static void FadeTo(Node& node, const HashtableRef& args);
    static void ShakeScale(Node& node, const HashtableRef& args);
    static void MoveTo(Node& node, const HashtableRef& args);

    // Ends every tween on the node (not its children), without callbacks;
    // the node stays where the tweens left it.
    static void Stop(Node& node);
    // Tweens on the node that have not ended (delayed ones included).
    static int Count(const Node& node);

    unsigned callbacks() const override { return kUpdate; }
    void onUpdate() override;

private:
    enum class Kind { Scale, Fade, Shake, Move };
    struct Tween {
        Kind kind = Kind::Scale;
        HashtableRef args;
        float time = 1;
        float delay = 0;
        TweenLoopType loopType = TweenLoopType::none;
        TweenEasingFunction ease = nullptr;
        bool useRealTime = false;
        std::int64_t launchFrame = 0;
        bool started = false;   // first frame step made
        bool waiting = false;   // in a delay wait
        bool running = false;
        bool looped = false;    // restarted by looping: keep the targets
        bool reverse = false;
        bool done = false;
        bool hasHome = false;   // scale-from: the end value was fixed at the call
        double delayStarted = 0;
        double lastRealTime = 0;
        float runningTime = 0;
        float percentage = 0;
        Vec3 from{}, to{}, home{};
        std::vector<std::pair<Handle<Node>, float>> fades;  // renderer node, start alpha
    };

    static void Launch(Node& node, Kind kind, const Hashtable& args, bool scaleFrom);
    void step(std::size_t i);
    void start(std::size_t i);
    void complete(std::size_t i);
    void generate(Tween& t);
    void apply(Tween& t, bool finished);
    void advance(Tween& t);
    bool conflictDropsNewcomer(std::size_t i);
    // Sends the callback of that kind; false when the tween at i has ended
    // meanwhile (a bad callback name, or a Stop made by the receiver).
    // Callbacks may launch tweens (appended: indices stay) or stop them
    // (marked done); finished entries are only removed at the end of
    // onUpdate, so an index stays good for the whole pass.
    bool callBack(std::size_t i, const char* kind);

    using Tweens = std::vector<Tween>;
    using TweenStash = Recycler::Stash<Tweens, 1, 8>;
    Tweens tweens_;
};

}  // namespace Engine
