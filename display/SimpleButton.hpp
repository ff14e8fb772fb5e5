#pragma once
// The clickable control of every page and window. While pressed it dims to
// _button_downalpha and, when its picture is a one-row sheet clip, shows the
// down frame (2), and the over frame (3) on the frames after the press while
// still held (three-frame pictures only). On release it shows the up frame,
// restores full alpha and then says "mouseup" (InteractiveObject); listeners
// already see it blocked: its collider and mouse flag stay off for
// _button_waittotalframes enter-frame events, so one tap cannot act twice.
// The button performs no action and plays no sound of its own: the page
// listening for "mouseup" does both.
//
// Start-up (once, before the first frame or pointer hook the button gets):
// the block length in events = whole part of _button_waittime x framerate
// (15 with the defaults), and a picture that is a MovieClip is made a sheet
// of 1 row and _button_movie_col columns, not playing.
//
// The block uses the button's one enter-frame slot: a button must not keep
// an enter-frame listener of its own (the block would not start).
//
// Template fields: "_button_display" (the picture's node),
// "_button_movie_col" (int), "_button_downalpha" (float),
// "_button_needwait" (bool), "_button_waittime" (float).
#include "display/InteractiveObject.hpp"

namespace Tavolin::Core::Display {

class MovieClip;

enum class ButtonType { none = 0, simple = 1 };

class SimpleButton : public InteractiveObject {
public:
    static constexpr int _button_upframe = 1;
    static constexpr int _button_downframe = 2;
    static constexpr int _button_overframe = 3;

    explicit SimpleButton(Engine::Node& node) : InteractiveObject(node) {}

    ButtonType buttontype() const { return _buttontype; }
    void buttontype(ButtonType t) { _buttontype = t; }

    // The picture (before start-up; the template normally supplies it).
    void buttonDisplay(DisplayObject* picture) { _button_display = picture; }
    DisplayObject* buttonDisplay() const { return _button_display.get(); }
    void buttonMovieColumns(int columns) { _button_movie_col = columns; }
    void downAlpha(float a) { _button_downalpha = a; }
    void needWait(bool on) { _button_needwait = on; }
    void waitTime(float seconds) { _button_waittime = seconds; }
    // Whether presses are being blocked after a release.
    bool blocked() const { return isFrameRunning() && !interactive_mouseEnabled; }
    int waitTotalFrames() const { return _button_waittotalframes; }

    void onUpdate() override;
    void onPointerDown() override;
    void onPointerHeld() override;
    void onPointerUp() override;

    void ButtonWaitFrameHandle();

    void Dispose();

protected:
    void onBind(const Hashtable& fields) override;
    void disposeOnEndOfLife() override { SimpleButton::Dispose(); }
    // The start-up; subclasses add their own steps and call this.
    virtual void Start();
    void ensureStarted() {
        if (started_) return;
        started_ = true;
        Start();
    }
    MovieClip* clip() const;

    ButtonType _buttontype = ButtonType::none;
    Handle<DisplayObject> _button_display;
    int _button_movie_col = 1;
    float _button_downalpha = 0.95f;
    bool _button_needwait = true;
    float _button_waittime = 0.3f;
    int _button_waittotalframes = 0;
    int _button_waitcurrentframe = 0;

private:
    bool started_ = false;
};

}  // namespace Tavolin::Core::Display
