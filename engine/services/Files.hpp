#pragma once
// Where the game keeps its files, and how it writes them.
//
// Settings and other data live under $XDG_DATA_HOME/bubbles (falling back to
// ~/.local/share/bubbles); downloaded pictures under
// $XDG_CACHE_HOME/bubbles/Resources (falling back to ~/.cache/...). A data
// directory given on the command line (--data-dir) holds both, the pictures
// in its Resources folder, so one folder is the whole state of a run.
//
// Every write that must survive a crash goes through writeAtomic: the bytes
// go to a temporary file beside the target, are flushed to the disk, and only
// then replace the target by rename. A reader therefore sees the old file or
// the complete new one, never a partial file, whatever happens during the
// write (crash, power loss, full disk).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The environment variables the paths are derived from; empty when unset.
struct XdgEnvironment {
    std::string dataHome;   // XDG_DATA_HOME
    std::string cacheHome;  // XDG_CACHE_HOME
    std::string home;       // HOME, or the password database's home directory

    static XdgEnvironment fromProcess();
};

class Files {
public:
    // Paths for this process: the override when given, else the XDG rules.
    static Files fromEnvironment(const std::optional<std::filesystem::path>& dataDirOverride = std::nullopt);
    // The same rules over an explicit environment (what fromEnvironment uses).
    static Files resolve(const XdgEnvironment& env, const std::optional<std::filesystem::path>& dataDirOverride);

    Files(std::filesystem::path dataDir, std::filesystem::path cacheDir);

    const std::filesystem::path& dataDir() const noexcept { return dataDir_; }
    const std::filesystem::path& cacheDir() const noexcept { return cacheDir_; }
    // The settings store's database file.
    std::filesystem::path prefsPath() const { return dataDir_ / "settings.sqlite3"; }

    // Creates the data and cache directories; false (with a log line) when
    // either cannot be created.
    bool ensureDirectories() const;

    // Creates dir and its parents; true when it
    // exists as a directory afterwards. Failures are logged.
    static bool ensureDirectory(const std::filesystem::path& dir);

    // Replaces file with bytes atomically (see above). On failure the old
    // file, if any, is untouched, no temporary is left behind, and a log line
    // says why.
    static bool writeAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
    static bool writeAtomic(const std::filesystem::path& file, std::string_view text);

    // The whole file, or nothing (with a log line) when it is missing,
    // unreadable, not a regular file, or larger than maxBytes.
    static std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& file, std::size_t maxBytes);

private:
    std::filesystem::path dataDir_;
    std::filesystem::path cacheDir_;
};

}  // namespace Engine
