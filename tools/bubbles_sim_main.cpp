// bubbles-sim: the rules without graphics, for tests, balancing and benchmarks.
#include <cstdio>
#include <iostream>

#include "tools/Simulator.hpp"

// Exits with 0 for --help and for a finished run, won or lost, and with 2 for a bad command line.
int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    switch (parseSimArgs(argc, argv, options, error)) {
        case ParseResult::Help: std::fputs(simUsage(), stdout); return 0;
        case ParseResult::Error: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
        case ParseResult::Run: break;
    }
    // Must come before the first std::cout output; the trace and summary both go through it.
    std::ios::sync_with_stdio(false);
    const SimSummary summary = runSimulation(options, &std::cout);
    std::cout << summary.json() << '\n';
    std::cout.flush();
    return 0;
}
