#pragma once
// What a platform backend does for the engine. Two peers implement it: the
// SDL backend (a window, real input, real time) and the headless backend
// (no window; time, input and screen size set by hand).
//
// The contract every backend meets:
// - attach(scene) is called once, before the first frame; from then on the
//   backend keeps the scene's screen size current (pixels, both > 0) and
//   reports every size change before the frame that first sees it.
// - beginFrame() is called once per frame, before the scene runs it. It
//   hands the scene this frame's pointer events with queuePointer(), in the
//   order they happened, at screen points (pixels, origin at the top-left
//   corner, y down; points outside the screen allowed), and returns the
//   length of the frame in seconds: finite and >= 0. It never blocks for
//   input. A single pointer: touch and mouse are merged; a press is always
//   followed by a release before the next press unless the pointer is lost,
//   which the scene treats as a release.
// - endFrame(scene) is called once per frame after the scene has run it; it
//   shows the frame (the headless backend shows nothing). It must not change
//   the scene.
// - quitRequested() turns true when the user or the system asks the game to
//   stop; the caller then stops calling beginFrame().
// - addTexture(name, picture) makes a picture made at run time (a
//   downloaded icon) drawable under that texture name, replacing whatever
//   the name showed before; the backend keeps its own copy. The headless
//   backend only records it.
// - takeFocusLoss() is true once after the game lost the input focus (or
//   went to the background) since the last call; on the headless backend
//   only when a test made it lose the focus. With a focus loss, a press in
//   progress ends as a Cancel (never as a release) and every held key is
//   let go.
// - Keys and controller buttons reach the scene with queueKey, in the
//   order they happened, like the pointer; the controller's left stick with
//   setStickX. Controllers may come and go while the game runs.
// - setFullscreen(on) switches the window between full screen and a
//   window (false where there is no window); requestQuit() asks the backend
//   to end the game, as closing the window would. canQuit() is false where
//   the game cannot end itself (a browser page lives until its tab is
//   closed: ending the frame loop there would only freeze the picture), so
//   no button offers it.
// - devicePixels() is the size in device pixels of what the game is shown
//   on: the window's drawable (twice its size on a 2x HiDPI screen), the
//   headless backend's screen size. The scene's screen size is what input
//   and fitting work in, which a window may keep at its logical size.
// - mayWaitFor(seconds) is called once per frame, after the scene ran it
//   and before endFrame: the scene has no work of its own for that many
//   seconds of real time (0: it has work in the next frame; infinity:
//   none until input). A backend with a real window may then wait for
//   input that long (capped) instead of keeping its usual pace; its next
//   beginFrame still reports the whole time that went by. Every other
//   backend ignores it (the default), so their frames do not change.
// - Everything happens on the main thread; a backend starts no thread that
//   calls into the scene.
#include <string_view>

#include "engine/Vector.hpp"

namespace Engine {

class Image;
class Scene;

class Backend {
public:
    virtual ~Backend() = default;

    virtual void attach(Scene& scene) = 0;
    virtual double beginFrame() = 0;
    virtual void endFrame(const Scene& scene) = 0;
    virtual bool quitRequested() const = 0;
    virtual bool takeFocusLoss() { return false; }
    virtual void addTexture(std::string_view name, const Image& picture) = 0;
    virtual Vec2 devicePixels() const = 0;
    virtual bool fullscreen() const { return false; }
    virtual bool setFullscreen(bool /*on*/) { return false; }
    virtual void requestQuit() = 0;
    virtual bool canQuit() const { return true; }
    virtual void mayWaitFor(double /*seconds*/) {}
};

}  // namespace Engine
