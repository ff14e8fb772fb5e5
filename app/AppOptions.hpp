#pragma once
// The game's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Log.hpp"

struct AppOptions {
    bool fullscreen = false;
    bool headless = false;
    bool verbose = false;  // every log line, not only warnings and errors
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> server;  // game server address for this run
    std::optional<long> frames;         // stop after this many frames
    std::optional<std::filesystem::path> screenshot;
    // The random seed of this run (the level deals); none: one from the
    // system's entropy.
    std::optional<std::uint64_t> seed;
    // Every event of the game, one JSON line each (README: the game's trace).
    std::optional<std::filesystem::path> trace;
    // A game recorded, or one played again (app/RecordFile.hpp); both run
    // offline on a fresh temporary settings store.
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;

    // The log's verbosity for this run: warnings and errors only, unless
    // --verbose asks for every line (debug lines included).
    Tavolin::Core::Utils::LogLevel logVerbosity() const {
        return verbose ? Tavolin::Core::Utils::LogLevel::Debug : Tavolin::Core::Utils::LogLevel::Warning;
    }

    enum class Result { Run, Help, Version, Error };
    // On Error, error holds one line naming the argument.
    static Result parse(int argc, const char* const* argv, AppOptions& out, std::string& error);
    static const char* usage();
    // Options that a recorded or replayed game cannot honour; true with the
    // error line set.
    static bool exactRunProblem(const AppOptions& options, std::string& error);
    // "bubbles " and the project's version (app/Version.hpp), for --version.
    static const char* versionLine();
};
