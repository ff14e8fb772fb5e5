// The SDL tests run on SDL's dummy drivers unless the caller chose others:
// no display and no sound card needed, wherever the binary is started from.
// (Set here rather than as ctest environment: gtest_discover_tests splits a
// multi-variable ENVIRONMENT into separate properties.)
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
