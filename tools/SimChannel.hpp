#pragma once
// The game channel of the headless simulator: a manual clock that advances
// exactly one frame of 1/80 s per step, a seeded random source, and a hook
// that sees every event dispatched on the channel, in order.
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/EventDispatcher.hpp"
#include "core/Random.hpp"
#include "game/GameChannel.hpp"

class SimChannel final : public GameChannel {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 80.0;

    using Observer = std::function<void(std::string_view name, const Value& data)>;

    explicit SimChannel(std::uint64_t seed) : rng_(seed) {}

    Tavolin::Core::Events::EventDispatcher& frameControl() override { return frameControl_; }
    void setFrameControlRate(int framerate) override { framerate_ = framerate; }
    int frameControlRate() const { return framerate_; }
    double engineTime() const override { return static_cast<double>(frame_) * FRAME_SECONDS; }
    Tavolin::Core::Utils::RandomSource& random() override { return rng_; }

    // One frame: the clock moves on, frameControl delivers "enterframe".
    void stepFrame();
    std::int64_t frame() const { return frame_; }

    void setObserver(Observer observer) { observer_ = std::move(observer); }

protected:
    void onDispatch(int eventID, std::string_view eventName, const Value& data) override;

private:
    Tavolin::Core::Events::EventDispatcher frameControl_;
    Tavolin::Core::Utils::Pcg32 rng_;
    int framerate_ = 0;
    std::int64_t frame_ = 0;
    Observer observer_;
};
