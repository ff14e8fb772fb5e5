/*
 * Shows one of several views at a time, in two ways. MovieClips copies scene templates into hidden
 * children and swaps which one is visible; the template names must be in place before Init counts
 * them, and addMovies must run before a frame has a clip to show. MultipleView makes no copies and
 * switches the active state of existing nodes.
 */
#include "display/MovieClips.hpp"

#include "core/Log.hpp"
#include "core/TypeCast.hpp"
#include "display/MovieClip.hpp"
#include "display/ParaReader.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display {

using Utils::Log;


void MovieClips::onBind(const Hashtable& fields) {
    DisplayObjectContainer::onBind(fields);
    Para::readList(fields, "MovieClips", "movieClips_link", movieClips_link,
                   [](const Value& e) { return e.is(Value::Kind::Text) ? e.asText() : std::string(); });
}

void MovieClips::Init(bool add) {
    _movie_totalframes = static_cast<int>(movieClips_link.size());
    moviesArr.clear();
    _frameNameHas.clear();
    if (add) addMovies();
}

void MovieClips::addMovies() {
    for (std::size_t i = 0; i < movieClips_link.size(); ++i) {
        const std::string& name = movieClips_link[i];
        Engine::Node* copy = name.empty() ? nullptr : node().scene().instantiate(name, &node());
        // A missing template keeps its place empty so later frames keep
        // their numbers.
        DisplayObject* clip = copy ? copy->behaviour<DisplayObject>() : nullptr;
        // A copy with no display object gets a plain Sprite, so it can be hidden and shown like
        // the rest.
        if (copy && !clip) clip = &copy->addBehaviour<Sprite>();
        if (clip) {
            addChild(clip, true);
            clip->visible(false);
        }
        moviesArr.emplace_back(clip);
        setFrameName(static_cast<int>(i) + 1, name);
    }
}

void MovieClips::setFrameName(int frame, std::string_view name) {
    // A known name is moved to the new frame, so templates a, b, a leave a naming frame 3.
    for (auto& [n, f] : _frameNameHas) {
        if (n == name) {
            f = frame;
            return;
        }
    }
    _frameNameHas.emplace_back(std::string(name), frame);
}

DisplayObject* MovieClips::clipAt(int frame) const {
    if (frame < 1 || static_cast<std::size_t>(frame) > moviesArr.size()) return nullptr;
    return moviesArr[static_cast<std::size_t>(frame) - 1].get();
}

void MovieClips::setCurrentFrame(int frame) {
    // The old clip is hidden before the new one is shown; when both are the same clip, the reverse
    // order would leave it invisible.
    if (DisplayObject* shown = _currentClip.get()) {
        if (auto* clip = TypeCast::to<MovieClip>(shown)) clip->stop();
        shown->visible(false);
    }
    _movie_currentFrame = frame;
    DisplayObject* next = clipAt(frame);
    if (!next) Log::warning("MovieClips: frame " + std::to_string(frame) + " has no clip");
    _currentClip = next;
    if (!next) return;
    next->visible(true);
    if (auto* clip = TypeCast::to<MovieClip>(next)) clip->playFromBegin();
}

void MovieClips::gotoAndStop(int frame) {
    if (frame < 1 || frame > _movie_totalframes) {
        Log::error("Error===frame>totalFrames");
        return;
    }
    if (frame != _movie_currentFrame) setCurrentFrame(frame);
}

void MovieClips::gotoAndStop(std::string_view frameName) {
    for (const auto& [n, f] : _frameNameHas) {
        if (n == frameName) {
            gotoAndStop(f);
            return;
        }
    }
}

void MultipleView::onBind(const Hashtable& fields) {
    Sprite::onBind(fields);
    Para::readList(fields, "MultipleView", "Objects", Objects, [this](const Value& e) {
        Engine::Node* n = e.asObject<Engine::Node>();
        if (!n && e.is(Value::Kind::Text)) n = node().findDescendant(e.asText());
        // An entry that yields no node still takes its place as an empty handle, so later views
        // keep their positions.
        if (!n) Log::warning("MultipleView: \"" + name() + "\": a view is not a child node");
        return Handle<Engine::Node>(n);
    });
    // Only stores the position; no view is switched until init or SetView runs.
    if (const Value* v = fields.Find("Index"); v && v->isNumber()) Index = v->asInt();
}

void MultipleView::init(int index) {
    Index = index;
    SetView(index);
}

void MultipleView::SetView(int Id) {
    Index = Id;
    for (std::size_t i = 0; i < Objects.size(); ++i) {
        // Positions count from 0: with three views, 1 leaves only the middle one active, and 3 or
        // -1 turns all of them off.
        if (Engine::Node* n = Objects[i].get()) n->setActive(static_cast<int>(i) == Id);
    }
}

}  // namespace Tavolin::Core::Display
