// The built-in player's aim. Its search takes shortcuts (a map of the slots
// the hit test looks at, flights kept from shot to shot); they must find
// exactly the landing the rules' hit test finds when it is asked on every
// step of the flight, on fields of real play and on ragged ones.
#include "game/SimBot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"

namespace {

using Tavolin::Core::Utils::Point;

// Where a shot at this angle lands by the plain search: every step of the
// flight through the rules' hit test, up to the first step above the ceiling.
const Bubble* plainLanding(const GameLogic& logic, float angle) {
    const float speed = logic.constants("bubbleSpeed").asFloat();
    const double theta = static_cast<double>(angle) / 180.0 * std::numbers::pi;
    Point pos = logic.shootingArmPos();
    Point vel(static_cast<float>(std::sin(theta)) * speed, -static_cast<float>(std::cos(theta)) * speed);
    for (int i = 0; i < 4000; ++i) {
        Bubble::advance(pos, vel, logic.bubbleRadius(), 1.0f / 80.0f);
        if (const Bubble* target = logic.findSnapTarget(pos, vel)) return target;
        if (pos.y() < 0) return nullptr;
    }
    return nullptr;
}

// Angles off the bot's own half-degree grid too, out to nearly flat.
std::vector<float> probeAngles() {
    std::vector<float> out;
    for (float a = -89.0f; a <= 89.0f; a += 1.25f) out.push_back(a);
    return out;
}

void expectPlainLandings(const GameLogic& logic, const SimBot& bot, const std::string& where) {
    for (float a : probeAngles()) {
        const Bubble* expected = plainLanding(logic, a);
        const Bubble* got = bot.predictLanding(logic, a);
        if (got != expected) {
            ADD_FAILURE() << where << ", angle " << a << ": bot lands in "
                          << (got ? logic.slotOf(got)->first * 100 + logic.slotOf(got)->second : -1) << ", rules in "
                          << (expected ? logic.slotOf(expected)->first * 100 + logic.slotOf(expected)->second : -1)
                          << " (row * 100 + col, -1 a miss)";
            return;
        }
    }
}

}  // namespace

TEST(SimBot, PredictsTheLandingsOfThePlainSearchThroughWholeGames) {
    struct Game {
        int level;
        std::uint64_t seed;
    };
    for (const Game g : {Game{1, 1}, Game{5, 2}, Game{12, 3}, Game{25, 8}}) {
        GameFixture f(g.level, LevelConstants::startRows(g.level), g.seed);
        f.logic->start();
        const SimBot bot;
        for (int shot = 0; shot < 8 && f.logic->gameStatus() == GameLogic::GAME_STATUS_STARTED; ++shot) {
            expectPlainLandings(*f.logic, bot, "level " + std::to_string(g.level) + ", shot " + std::to_string(shot));
            f.fire(bot.chooseAngle(*f.logic));
        }
    }
}

TEST(SimBot, PredictsTheLandingsOfThePlainSearchOnRaggedFields) {
    struct Field {
        const char* name;
        std::vector<std::string> rows;
    };
    const std::vector<Field> fields = {
        {"an empty field: only the ceiling", {}},
        {"gaps in the top row", {"1.2.3..4.5", ".1....2...", "..3......."}},
        {"one long strand", {"....1.....", "....2.....", "...3......", "...4......", "....5.....", "....1.....",
                             "...2......", "...3......", "....4.....", "....5....."}},
        {"hanging low at the walls", {"1234512345", "1........5", "2........4", "3........3", "4........2",
                                      "5........1", "1........5", "2........4", "3........3", "4........2"}},
    };
    for (const Field& field : fields) {
        GameFixture f(5);
        f.logic->start();
        f.layout(field.rows);
        expectPlainLandings(*f.logic, SimBot(), field.name);
    }
}

TEST(SimBot, BurstsAGroupWithinReach) {
    // The launcher's colour has one pair on the field, open from below.
    GameFixture f(5);
    f.logic->start();
    f.layout({"1111111111", "2222222222", "....33...."});
    f.load("color_3");
    ASSERT_EQ(f.logic->bubbleCount("color_3"), 2);
    f.fire(SimBot().chooseAngle(*f.logic));
    EXPECT_EQ(f.logic->bubbleCount("color_3"), 0);
}
