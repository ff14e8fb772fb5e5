#pragma once
// The game's command line.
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

    enum class Result { Run, Help, Version, Error };
    // On Error, error holds one line naming the argument.
    static Result parse(int argc, const char* const* argv, AppOptions& out, std::string& error);
    static const char* usage();
};
