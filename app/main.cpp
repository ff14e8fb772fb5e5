// bubbles: the game. The window and its pages are not built yet; until they
// are, the game plays a short series with the built-in player in the rule
// simulator and says so.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "tools/Simulator.hpp"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: bubbles\n"
                      "The game window is not built yet: bubbles plays three levels with the built-in\n"
                      "player in the headless rule simulator and prints the summary of each level.\n"
                      "For the simulator itself, with all its options, run: bubbles-sim --help");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("bubbles 0.1.0");
            return 0;
        }
        std::fprintf(stderr, "bubbles: unknown argument '%s' (see --help)\n", argv[i]);
        return 2;
    }
    std::puts("Bubbles: the game window is not built yet.\n"
              "Playing a short series of three levels with the built-in player in the headless\n"
              "rule simulator instead (bubbles-sim --bot --levels 3):");
    SimOptions options;
    options.bot = true;
    options.levels = 3;
    const SimSummary summary = runSimulation(options, nullptr);
    std::printf("%s\n", summary.json().c_str());
    std::printf("Level %d %s with %d points after %d shots; %d level(s) cleared.\n", summary.level,
                summary.status == "won" ? "won" : summary.status == "lost" ? "lost" : "still running", summary.score,
                summary.shots, summary.levelsWon);
    return 0;
}
