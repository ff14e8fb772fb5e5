#pragma once
// The game channel of a page in the scene: the frame events come from the
// page's frame-control object (none before the page has made one), the
// clock is the scene's. What differs between pages (the random source,
// which "move" tweens a new row stops) stays with each page's channel.
#include "game/GameChannel.hpp"

namespace Engine {
class Node;
}
namespace Tavolin::Core::Display {
class DisplayObject;
}

class PageChannel : public GameChannel {
public:
    explicit PageChannel(const Engine::Node& page) : page_(&page) {}

    Tavolin::Core::Events::EventDispatcher& frameControl() override;
    void setFrameControlRate(int framerate) override;
    double engineTime() const override;

protected:
    const Engine::Node& pageNode() const { return *page_; }
    // The page's frame-control object, or null.
    virtual Tavolin::Core::Display::DisplayObject* frameControlObject() const = 0;

private:
    const Engine::Node* page_;
};
