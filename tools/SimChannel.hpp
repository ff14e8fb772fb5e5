#pragma once
// The game channel of the headless simulator: a scene of its own whose
// clock advances in frames of 1/80 s (no backend, no services: the rules
// need neither), a real frameControl display
// object on its scene (the rules tick on its "enterframe" events, paced by
// its framerate, with the engine time), a seeded random source, and a hook
// that sees every event dispatched on the channel, in order.
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/EventDispatcher.hpp"
#include "core/Random.hpp"
#include "engine/Scene.hpp"
#include "game/GameChannel.hpp"

class SimFrameControl;

class SimChannel final : public GameChannel {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 80.0;

    using Observer = std::function<void(std::string_view name, const Value& data)>;

    explicit SimChannel(std::uint64_t seed);
    ~SimChannel() override;

    Tavolin::Core::Events::EventDispatcher& frameControl() override;
    void setFrameControlRate(int framerate) override;
    int frameControlRate() const;
    double engineTime() const override { return scene_.time(); }
    Tavolin::Core::Utils::RandomSource& random() override { return rng_; }

    // One step: engine frames of 1/80 s until frameControl has delivered one
    // "enterframe" (the first frame after a listener is added only takes the
    // pacing reference), or a single frame when nothing listens.
    void stepFrame();
    std::int64_t frame() const { return frame_; }

    void setObserver(Observer observer) { observer_ = std::move(observer); }

protected:
    void onDispatch(int eventID, std::string_view eventName, const Value& data) override;

private:
    // The carrier on its node in scene_, made anew should anything
    // dispose it.
    SimFrameControl& control();

    Engine::Scene scene_;
    Handle<SimFrameControl> frameControl_;
    Tavolin::Core::Utils::Pcg32 rng_;
    std::int64_t frame_ = 0;
    Observer observer_;
};
