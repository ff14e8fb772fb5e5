// The whole game's menu on the headless backend (1/60 s frames): once its
// start-up is over and nothing moves, the runtime answers that the frame
// loop may sleep; input and the keys' focus ring keep it awake.
#include <gtest/gtest.h>

#include "tests/shell/ShellFixture.hpp"

namespace {

class MenuQuietTest : public ShellFixture {
protected:
    double quietFor() { return game->runtime().quietFor(); }
    // Frames until the runtime answers quiet (at most seconds' worth); the
    // frames that took.
    int stepUntilQuiet(double seconds) {
        const int most = static_cast<int>(seconds / FRAME);
        int n = 0;
        // The start-up's requests to the absent server answer at a poll.
        for (; n < most && (http.poll(), quietFor() == 0); ++n) step();
        return n;
    }
};

TEST_F(MenuQuietTest, TheUntouchedMenuIsQuietAndInputOrTheFocusRingWakeIt) {
    const int frames = stepUntilQuiet(10);
    ASSERT_LT(frames, static_cast<int>(10 / FRAME)) << "the menu never became quiet";
    EXPECT_GT(quietFor(), 0);
    step(30);
    EXPECT_GT(quietFor(), 0) << "stepping on without input keeps it quiet";

    // A press held is work for every frame (its held hook); a release that
    // changed nothing leaves it quiet at once.
    backend->press(10, 10);
    step();
    EXPECT_EQ(quietFor(), 0);
    step(5);
    EXPECT_EQ(quietFor(), 0);
    backend->release(10, 10);
    step();
    EXPECT_GT(quietFor(), 0);

    // A key shows the focus ring: the stage's ring follows its button every
    // frame, so the menu is not quiet while it shows; a press hides it.
    key(Engine::Key::Down);
    ASSERT_TRUE(stage().keyFocus()->ringShown());
    step(10);
    EXPECT_EQ(quietFor(), 0);
    backend->press(10, 10);
    step();
    backend->release(10, 10);
    step();
    EXPECT_FALSE(stage().keyFocus()->ringShown());
    stepUntilQuiet(2);
    EXPECT_GT(quietFor(), 0);
}

}  // namespace
