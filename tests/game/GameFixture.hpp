#pragma once
// A channel with a manual clock and an event log, and helpers that lay out a
// field from rows of text ('1'..'8' a colour, '.' a free slot) and fire shots
// at chosen slots.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/EData.hpp"
#include "core/Log.hpp"
#include "game/GameLogic.hpp"
#include "game/LevelConstants.hpp"
#include "tests/game/AngleToSlot.hpp"

struct RecordedEvent {
    std::string name;
    Value data;
    // Grid slot of the bubble the event is about, or (-1, -1).
    int row = -1;
    int col = -1;
};

class TestChannel final : public GameChannel {
public:
    explicit TestChannel(std::uint64_t seed = 1) : rng(seed) {}
    Tavolin::Core::Events::EventDispatcher& frameControl() override { return frame; }
    void setFrameControlRate(int r) override { framerate = r; }
    double engineTime() const override { return time; }
    Tavolin::Core::Utils::RandomSource& random() override { return rng; }
    void stopMoveTweens() override { ++moveStops; }

    void step(double seconds = 1.0 / 80.0) {
        time += seconds;
        frame.dispatch(Tavolin::Core::Events::Event::ENTER_FRAME);
    }

    std::vector<RecordedEvent> events;
    const GameLogic* logic = nullptr;
    Tavolin::Core::Events::EventDispatcher frame;
    Tavolin::Core::Utils::Pcg32 rng;
    int framerate = 0;
    int moveStops = 0;
    double time = 0;

    std::vector<RecordedEvent> named(std::string_view name) const {
        std::vector<RecordedEvent> out;
        for (const auto& e : events) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }

protected:
    void onDispatch(int, std::string_view name, const Value& data) override {
        RecordedEvent r{std::string(name), data};
        const Object* subject = data.is(Value::Kind::EventData) ? data.asEData()->sender() : data.asObject();
        if (logic) {
            if (auto slot = logic->slotOf(dynamic_cast<const Bubble*>(subject))) {
                r.row = slot->first;
                r.col = slot->second;
            }
        }
        events.push_back(std::move(r));
    }
};


class GameFixture {
public:
    // A level whose field starts empty; rows are then laid out by layout().
    explicit GameFixture(int level = 1, int startRows = 0, std::uint64_t seed = 1) : channel(seed) {
        constants = LevelConstants::build(level);
        constants->Add("numStartRows", startRows);
        logic = std::make_unique<GameLogic>(channel, constants, 0, level);
        channel.logic = logic.get();
        logic->shootingArmPos(Tavolin::Core::Utils::Point(0.5f, 1.3846154f));
    }

    void layout(const std::vector<std::string>& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const char ch = rows[r][c];
                if (ch == '.') continue;
                Bubble& b = logic->bubbleAt(static_cast<int>(r), static_cast<int>(c));
                b.enable("color_" + std::string(1, ch), b.pos());
            }
        }
    }

    // Angle in degrees from the launcher to the centre of a slot.
    float angleTo(int row, int col) const { return angleToSlot(*logic, row, col); }

    // Fires at the angle and steps frames until the shot has been resolved
    // (a new shot bubble rests at the launcher) or the level is over.
    void fire(float angle, int maxFrames = 2000) {
        logic->shootingArmAngle(angle);
        logic->shoot();
        for (int i = 0; i < maxFrames; ++i) {
            channel.step();
            if (logic->gameStatus() != GameLogic::GAME_STATUS_STARTED) return;
            if (!logic->currentBubble()->moving()) return;
        }
        FAIL() << "shot did not resolve";
    }

    // Forces the colour on the launcher (as if it had been drawn).
    void load(const std::string& colour) {
        Bubble* s = logic->currentBubble();
        s->enable(colour, logic->shootingArmPos());
    }

    std::string at(int row, int col) const {
        const Bubble& b = logic->bubbleAt(row, col);
        return b.enabled() ? b.type() : ".";
    }

    TestChannel channel;
    DynamicObjectRef constants;
    std::unique_ptr<GameLogic> logic;
};
