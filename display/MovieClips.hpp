#pragma once
// A container that shows one of several template clips at a time: frame n
// is a copy of template n - 1 (movieClips_link, names in the scene's
// template library), hidden until shown; showing a frame hides and stops the
// one shown before and restarts the new one when it is a MovieClip. Each
// frame is also named after its template. play, stop and the other
// timeline calls do nothing here.
//
// Template field: "movieClips_link" (list of template names).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/DisplayObjectContainer.hpp"
#include "display/Sprite.hpp"

namespace Tavolin::Core::Display {

class MovieClips : public DisplayObjectContainer {
public:
    explicit MovieClips(Engine::Node& node) : DisplayObjectContainer(node) {}

    void Init(bool add);
    void addMovies();
    void setFrameName(int frame, std::string_view name);
    void setCurrentFrame(int frame);
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view frameName);
    void play() {}
    void stop() {}
    void nextFrame() {}
    void prevFrame() {}
    void gotoAndPlay(int) {}
    void gotoAndPlay(std::string_view) {}

    DisplayObject* currentClip() const { return _currentClip.get(); }
    int currentFrame() const { return _movie_currentFrame; }
    int totalFrames() const { return _movie_totalframes; }
    DisplayObject* clipAt(int frame) const;

    void Dispose() { DisplayObjectContainer::Dispose(); }

    std::vector<std::string> movieClips_link;

protected:
    void onBind(const Hashtable& fields) override;

    std::vector<Handle<DisplayObject>> moviesArr;
    Handle<DisplayObject> _currentClip;
    std::vector<std::pair<std::string, int>> _frameNameHas;
    int _movie_currentFrame = -1;
    int _movie_totalframes = 10;
};

// Switches between pre-built child views: only the node at position Index
// of Objects is active.
//
// Template fields: "Objects" (list of child names, or of nodes), "Index".
class MultipleView : public Sprite {
public:
    explicit MultipleView(Engine::Node& node) : Sprite(node) {}

    void init(int index);
    void SetView(int Id);
    int index() const { return Index; }

    std::vector<Handle<Engine::Node>> Objects;
    int Index = 0;

protected:
    void onBind(const Hashtable& fields) override;
};

}  // namespace Tavolin::Core::Display
