/*
 * Plays numbered frames by time. Both init forms set the frame count and flags, read the optional
 * settings and, when asked to start, register onMovieStep on the enter-frame event. A step checks
 * the start delay, the next due time and the end flag, picks the neighbouring frame and hands it
 * to setCurrentFrame, which sends the frame script, moves the texture and can stop the clip.
 * Scripts can dispose the clip, so playFromBegin and gotoAndPlay test display_mc_deleted before
 * they register the handler.
 */
#include "display/MovieClip.hpp"

#include <algorithm>
#include <cstdint>

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "display/ParaReader.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"

namespace Tavolin::Core::Display {

using Events::Event;
using Events::EventData;
using Events::handler;
using Utils::Log;

namespace {
constexpr std::string_view kOwner = "MovieClip";
constexpr std::string_view kFrameError = "Error===frame>totalFrames";
}  // namespace

void MovieClip::readPara(const Hashtable* Para, bool sheet) {
    float f = 0;
    if (Para::read(Para, kOwner, "speed", f)) _movie_speed = f;
    if (Para::read(Para, kOwner, "delay", f)) {
        _movie_delay = f;
        // The clip is shown again by onMovieStep once a positive delay has run out, so the step
        // handler must be running for it to reappear.
        if (f != 0) visible(false);
    }
    if (sheet) Para::read(Para, kOwner, "reverse", _movie_isreverse);
    if (const Value* v = Para::find(Para, "_moviecompletedata")) _moviecompletedata = *v;
    if (const Value* v = Para::find(Para, "movie_handle_target")) {
        Engine::Node* target = v->asObject<Engine::Node>();
        if (!target) {
            if (auto* d = v->asObject<DisplayObject>()) target = &d->node();
        }
        if (target) {
            movie_handle_target(target);
        } else {
            Log::warning("MovieClip: \"movie_handle_target\" is not a live node; ignored");
        }
    }
}

void MovieClip::init(int trow, int tcol, bool dSelf, bool loop, const Hashtable* Para) {
    if (trow < 1 || tcol < 1) {
        Log::error("MovieClip: a sheet needs at least one row and one column; using 1 for " +
                   std::to_string(trow) + " x " + std::to_string(tcol));
        trow = std::max(trow, 1);
        tcol = std::max(tcol, 1);
    }
    _movie_animloop = loop;
    _movie_hadmovie = true;
    _movie_destroyself = dSelf;
    _movie_totalrow = trow;
    _movie_totalcol = tcol;
    // The product is taken in 64 bits and capped, since 65536 x 65536 would overflow an int; 2 x 5
    // gives 10 frames.
    const std::int64_t frames = static_cast<std::int64_t>(trow) * tcol;
    _movie_totalframes = static_cast<int>(std::min<std::int64_t>(frames, INT32_MAX));
    _movie_percentrow = 1.0f / static_cast<float>(trow);
    _movie_percentcol = 1.0f / static_cast<float>(tcol);
    readPara(Para, true);
    // The settings must be read first, as reverse picks the starting frame. Forward play starts at
    // 0, before the first frame, so the first step shows frame 1.
    _movie_currentFrame = _movie_isreverse ? _movie_totalframes : 0;
    if (Engine::SpriteRenderer* r = node().renderer()) {
        r->material().setMainTextureScale(SpriteSheet{trow, tcol}.scale());
    } else {
        Log::warning("MovieClip: \"" + name() + "\" has no renderer to show its sheet");
    }
    bool start = false;
    if (Para::read(Para, kOwner, "start", start) && start) startStepping();
}

void MovieClip::init(int totalframe, bool dSelf, bool loop, const Hashtable* Para) {
    _movie_animloop = loop;
    _movie_hadmovie = false;
    _movie_destroyself = dSelf;
    _movie_totalframes = totalframe;
    // The clash is only logged and both flags stay set; a looping run does not reach endRun, so
    // the clip does not dispose itself.
    if (dSelf && loop) {
        Log::error(
            "error===para loop first the dSelf if loop==true dSelf must set false or if dSelf==true loop must set "
            "false");
    }
    readPara(Para, false);
    _movie_currentFrame = _movie_isreverse ? _movie_totalframes : 0;
    bool start = false;
    if (Para::read(Para, kOwner, "start", start) && start) startStepping();
}

void MovieClip::startStepping() { addEventListener(Event::ENTER_FRAME, handler<&MovieClip::onMovieStep>(this)); }

void MovieClip::play() {
    if (_movie_currentFrame + 1 > _movie_totalframes) return;
    _movie_end = false;
    startStepping();
}

void MovieClip::stop() { removeEventListener(Event::ENTER_FRAME, handler<&MovieClip::onMovieStep>(this)); }

void MovieClip::playFromBegin() {
    setCurrentFrame(_movie_isreverse ? _movie_totalframes : 1, false);
    if (display_mc_deleted) return;  // a frame script disposed the clip
    _movie_end = false;
    startStepping();
}

void MovieClip::gotoAndStop(int frame) {
    if (frame < 1 || frame > _movie_totalframes) {
        Log::error(kFrameError);
        return;
    }
    _movie_end = false;
    if (frame == _movie_currentFrame) {
        stop();
    } else {
        setCurrentFrame(frame, true);
    }
}

void MovieClip::gotoAndPlay(int frame) {
    if (frame > _movie_totalframes) return;
    setCurrentFrame(frame, false);
    if (display_mc_deleted) return;
    _movie_end = false;
    startStepping();
}

int MovieClip::frameOfName(std::string_view frameName) const {
    if (!frameNames) return -1;
    const Value v = frameNames->Get(frameName);
    return v.isNumber() ? v.asInt() : -1;
}

void MovieClip::gotoAndStop(std::string_view frameName) {
    if (const int f = frameOfName(frameName); f >= 0) gotoAndStop(f);
}

void MovieClip::gotoAndPlay(std::string_view frameName) {
    if (const int f = frameOfName(frameName); f >= 0) gotoAndPlay(f);
}

void MovieClip::nextFrame() {
    const int f = _movie_currentFrame + 1;
    // Wraps past the end: with 10 frames, 10 leads to 11 and so to 1. Going through gotoAndStop
    // also stops a playing clip.
    gotoAndStop(f > _movie_totalframes ? 1 : f);
}

void MovieClip::prevFrame() {
    const int f = _movie_currentFrame - 1;
    gotoAndStop(f <= 0 ? _movie_totalframes : f);
}

void MovieClip::playAndStopAtFrame(int frame) {
    if (frame < 1 || frame > _movie_totalframes) return;
    _movie_stopframe = frame;
    _movie_isreverse = false;
    startStepping();
}

void MovieClip::playAndStopAtFrame(int from, int to) {
    // Starts one short because a step moves before it shows: from 3 to 5 sets 2, then the steps
    // show 3, 4 and 5.
    _movie_currentFrame = from - 1;
    _movie_isreverse = false;
    _movie_stopframe = to;
    startStepping();
}

void MovieClip::backAndStopAtFrame(int frame) {
    if (frame < 1 || frame > _movie_totalframes) return;
    _movie_stopframe = frame;
    _movie_isreverse = true;
    startStepping();
}

void MovieClip::backAndStopAtFrame(int from, int to) {
    _movie_isreverse = true;
    _movie_stopframe = to;
    // One past the start for the same reason: from 5 sets 6 and the first step shows 5. The cap
    // keeps the number within the frame count.
    _movie_currentFrame = std::min(_movie_totalframes, from + 1);
    startStepping();
}

void MovieClip::addScriptAtFrame(int frameNum, std::string_view callHandleName) {
    if (!frameScript) frameScript = makeRecord();
    if (frameScript->ContainsKey(frameNum) < 0) frameScript->Add(frameNum, Value(callHandleName));
}

void MovieClip::AddFrameNameAtFrame(std::string_view frameName, int frameNum) {
    if (!frameNames) frameNames = makeRecord();
    if (!frameNames->Find(frameName)) frameNames->Add(Value(frameName), frameNum);
}

void MovieClip::movie_handle_target(Engine::Node* target) {
    _movie_handle_target = target;
    // The flag tells a target that was never given from one that has since gone; passing null
    // clears it, and scripts go to the parent again.
    _movie_handle_target_set = target != nullptr;
}

void MovieClip::applySheetFrame(int frame) {
    Engine::SpriteRenderer* r = node().renderer();
    if (!r) return;
    r->material().setMainTextureOffset(SpriteSheet{_movie_totalrow, _movie_totalcol}.offset(frame));
}

// The number is stored before the script is sent, so a receiver that asks for currentFrame sees
// the new frame. The stop comes last, after the texture has moved.
void MovieClip::setCurrentFrame(int frame, bool sframe) {
    _movie_currentFrame = frame;
    if (frameScript) {
        if (const int at = frameScript->ContainsKey(frame); at >= 0) {
            const Value script = frameScript->GetAt(at);
            // A target that was given but has gone gets nothing: the parent
            // never asked for these scripts.
            Engine::Node* receiver = nullptr;
            if (_movie_handle_target_set) {
                receiver = _movie_handle_target.get();
            } else if (DisplayObjectContainer* p = parent()) {
                receiver = &p->node();
            }
            if (receiver && script.is(Value::Kind::Text)) node().scene().sendMessage(*receiver, script.asText());
            if (display_mc_deleted) return;  // the script disposed the clip
        }
    }
    if (_movie_hadmovie) applySheetFrame(frame);
    if (sframe) stop();
}

void MovieClip::onMovieStep() {
    const double t = now();
    if (_movie_delay > 0) {
        // While a delay is pending, _movie_nexttime holds the time of the first step, not the next
        // due time. With a delay of 2 and a first step at 10, a step at 12 still waits; the first
        // one after 12 clears both fields, shows the clip and goes on to move a frame.
        if (_movie_nexttime == 0) {
            _movie_nexttime = t;
            return;
        }
        if (t - _movie_nexttime <= _movie_delay) return;
        _movie_delay = 0;
        _movie_nexttime = 0;
        visible(true);
    }
    if (t <= _movie_nexttime || _movie_end) return;
    if (!_movie_isreverse) {
        const int next = _movie_currentFrame + 1;
        if (next <= _movie_totalframes) {
            setCurrentFrame(next, next == _movie_stopframe);
            if (display_mc_deleted) return;
            // Counted from this step's time, not from the previous due time, so after a slow frame
            // the clip moves one frame and does not catch up.
            _movie_nexttime = t + _movie_speed;
            // Ends in the same step that shows the last frame; if that is also the stop frame, the
            // handler is removed and the run still ends.
            if (next == _movie_totalframes && !_movie_animloop) endRun();
        } else if (_movie_currentFrame == _movie_totalframes) {
            if (_movie_animloop) {
                setCurrentFrame(1, false);
                _movie_nexttime = t + _movie_speed;
            } else {
                endRun();
            }
        }
    } else {
        const int prev = _movie_currentFrame - 1;
        // Backwards, frame 1 is the end: a looping clip goes from 1 to the last frame, others end
        // once 1 is shown.
        if (prev >= 1) {
            setCurrentFrame(prev, prev == _movie_stopframe);
            if (display_mc_deleted) return;
            _movie_nexttime = t + _movie_speed;
            if (prev == 1 && !_movie_animloop) endRun();
        } else if (_movie_animloop) {
            setCurrentFrame(_movie_totalframes, false);
            _movie_nexttime = t + _movie_speed;
        } else {
            endRun();
        }
    }
}

void MovieClip::endRun() {
    // Set before the dispatch so that a listener calling playFromBegin can clear it and have the
    // new run continue.
    _movie_end = true;
    if (_movie_destroyself) {
        MovieClip::Dispose();
        return;
    }
    if (_moviecompletedata.isEmpty()) {
        dispatch(MOVIE_COMPLETED);
    } else {
        // The payload is a local passed by pointer, so it exists only while the dispatch runs.
        EventData payload(_moviecompletedata);
        dispatch(MOVIE_COMPLETED, Value(&payload));
    }
}

void MovieClip::Dispose() {
    if (display_mc_deleted) return;
    _movie_handle_target.reset();
    _movie_handle_target_set = false;
    frameScript.reset();
    frameNames.reset();
    clearEvents();
    Sprite::Dispose();
}

}  // namespace Tavolin::Core::Display
