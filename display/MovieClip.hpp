#pragma once
// A frame animation on a display object, numbered from 1: forwards or
// backwards, looping or not, stopping at a chosen frame, running a named
// frame script when a frame is shown, and announcing the end of a run with
// "movie_completed" (or disposing itself instead).
//
// Two modes. Sprite sheet (init with rows and columns): showing a frame
// moves the renderer's texture window to that cell (see SpriteSheet).
// Frame count (init with a number): frames only pace scripts and events.
//
// Playing means the step handler is the clip's enter-frame listener (the
// one slot every display object has); stopped means it is not. A run that
// ends without looping sets an end flag: later steps are ignored until a
// call that clears it (play, playFromBegin, gotoAndPlay, gotoAndStop), while
// the handler stays registered. A frame reached by looping never triggers
// the stop frame.
//
// Frame scripts go as named messages without argument to the handle target
// when one was given, else to the parent's node.
#include <string>
#include <string_view>

#include "core/DynamicObject.hpp"
#include "core/Hashtable.hpp"
#include "display/Sprite.hpp"
#include "display/SpriteSheet.hpp"

namespace Tavolin::Core::Display {

class MovieClip : public Sprite {
public:
    static constexpr std::string_view MOVIE_COMPLETED = "movie_completed";

    explicit MovieClip(Engine::Node& node) : Sprite(node) {}

    // Sprite-sheet mode. Para keys: "speed" (float), "delay" (float; the
    // clip is hidden until it has passed), "reverse" (bool),
    // "_moviecompletedata" (any), "movie_handle_target" (a node), "start"
    // (bool: true starts playing). Rows or columns below 1 are logged and
    // taken as 1.
    void init(int trow, int tcol, bool dSelf, bool loop, const Hashtable* Para = nullptr);
    // Frame-count mode: the same keys except "reverse".
    void init(int totalframe, bool dSelf, bool loop, const Hashtable* Para = nullptr);

    void play();
    void stop();
    void playFromBegin();
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    void gotoAndStop(std::string_view frameName);
    void gotoAndPlay(std::string_view frameName);
    void nextFrame();
    void prevFrame();
    void playAndStopAtFrame(int frame);
    void playAndStopAtFrame(int from, int to);
    void backAndStopAtFrame(int frame);
    void backAndStopAtFrame(int from, int to);

    // A second script or name for the same frame (or name) is ignored: the
    // first one added is the one that counts.
    void addScriptAtFrame(int frameNum, std::string_view callHandleName);
    void AddFrameNameAtFrame(std::string_view frameName, int frameNum);

    void setCurrentFrame(int frame, bool sframe);

    int currentFrame() const { return _movie_currentFrame; }
    int totalFrames() const { return _movie_totalframes; }
    bool hadMovie() const { return _movie_hadmovie; }
    bool isPlaying() const { return isFrameRunning(); }
    void movie_handle_target(Engine::Node* target);

    void Dispose();

protected:
    void disposeAsChild() override { MovieClip::Dispose(); }
    void disposeOnEndOfLife() override { MovieClip::Dispose(); }

    int _movie_totalrow = 2;
    int _movie_totalcol = 5;
    int _movie_totalframes = 10;
    int _movie_currentFrame = 0;
    int _movie_stopframe = -1;
    bool _movie_isreverse = false;
    bool _movie_hadmovie = false;
    bool _movie_end = false;
    bool _movie_destroyself = false;
    bool _movie_animloop = false;
    Value _moviecompletedata;
    float _movie_percentrow = 1;
    float _movie_percentcol = 1;
    double _movie_speed = 0.02;
    double _movie_nexttime = 0;
    double _movie_delay = 0;
    Handle<Engine::Node> _movie_handle_target;
    bool _movie_handle_target_set = false;
    DynamicObjectRef frameScript;
    DynamicObjectRef frameNames;

private:
    void readPara(const Hashtable* Para, bool sheet);
    void startStepping();
    void onMovieStep();
    void endRun();
    void applySheetFrame(int frame);
    int frameOfName(std::string_view frameName) const;
};

}  // namespace Tavolin::Core::Display
