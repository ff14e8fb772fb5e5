#pragma once
// The game's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct AppOptions {
    bool fullscreen = false;
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> server;  // game server address for this run
    std::optional<long> frames;         // stop after this many frames
    std::optional<std::filesystem::path> screenshot;
    // The random seed of this run (the level deals); none: one from the
    // system's entropy.
    std::optional<std::uint64_t> seed;

    enum class Result { Run, Help, Version, Error };
    // On Error, error holds one line naming the argument.
    static Result parse(int argc, const char* const* argv, AppOptions& out, std::string& error);
    static const char* usage();
};
