#include "tools/SimChannel.hpp"

#include <memory>

#include "core/Event.hpp"
#include "display/Sprite.hpp"

// The frame carrier: a plain sprite that counts the "enterframe" events it
// delivers, so a step knows when its event has gone out.
class SimFrameControl final : public Tavolin::Core::Display::Sprite {
public:
    explicit SimFrameControl(Engine::Node& node) : Sprite(node) {}
    std::int64_t delivered = 0;

protected:
    void onDispatch(int eventID, std::string_view, const Value&) override {
        if (eventID == ENTER_FRAME_ID) ++delivered;
    }
};

namespace {

// A slower framerate needs more engine frames per event; past this many the
// step gives up rather than spin (no rate the rules use comes near it).
constexpr int kMaxFramesPerStep = 10000;

}  // namespace

SimChannel::SimChannel(std::uint64_t seed) : rng_(seed) { control(); }

SimChannel::~SimChannel() = default;

SimFrameControl& SimChannel::control() {
    if (SimFrameControl* c = frameControl_.get()) return *c;
    SimFrameControl& c = scene_.createNode("frameControl").addBehaviour<SimFrameControl>();
    frameControl_ = &c;
    return c;
}

Tavolin::Core::Events::EventDispatcher& SimChannel::frameControl() { return control(); }
void SimChannel::setFrameControlRate(int framerate) { control().framerate(framerate); }
int SimChannel::frameControlRate() const {
    const SimFrameControl* c = frameControl_.get();
    return c ? c->framerate() : 0;
}

void SimChannel::stepFrame() {
    ++frame_;
    SimFrameControl& c = control();
    const std::int64_t before = c.delivered;
    scene_.runFrame(FRAME_SECONDS);
    // c stays readable for the rest of this step even if a handler disposed
    // it: the scene frees memory only at the end of a frame, and a disposed
    // carrier no longer runs.
    for (int i = 1; i < kMaxFramesPerStep && c.isFrameRunning() && c.delivered == before; ++i) scene_.runFrame(FRAME_SECONDS);
}

void SimChannel::onDispatch(int /*eventID*/, std::string_view eventName, const Value& data) {
    if (observer_) observer_(eventName, data);
}
