/*
 * Works out where the data and cache folders lie, and reads and replaces whole files in them.
 * fromEnvironment() takes a snapshot of the process environment and passes it to resolve(), which
 * picks the paths without creating anything; ensureDirectories() has to run before the first write
 * into a new folder. The file functions are static and keep no state between calls. They report
 * failure through their return value and the log.
 */
#include "engine/services/Files.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "core/Log.hpp"
#include "engine/services/UniqueFd.hpp"

namespace Engine {
namespace fs = std::filesystem;
using Tavolin::Core::Utils::Log;

namespace {

// Unset and empty variables both come back as an empty string; building a std::string from
// getenv's null would be undefined.
std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// An XDG base directory counts only when it is absolute; the basedir rules
// say relative values are to be ignored.
std::optional<fs::path> absoluteOrNothing(const std::string& value) {
    if (value.empty()) return std::nullopt;
    fs::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p.lexically_normal();
}

fs::path homeOrFallback(const XdgEnvironment& env) {
    if (auto home = absoluteOrNothing(env.home)) return *home;
    // No usable home: keep the game running on a scratch folder rather than
    // scattering files in whatever the current directory is.
    std::error_code ec;
    // The error_code overload reports a bad temporary directory setting instead of throwing, so
    // startup can go on with /tmp. The user id in the folder name keeps users of one machine
    // apart.
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    const fs::path fallback = tmp / ("bubbles-" + std::to_string(::getuid()));
    Log::warning("Files: no usable home directory; keeping data under " + fallback.string());
    return fallback;
}

// write() may take fewer bytes than offered, so the loop advances until nothing is left: if 4096
// of 10000 go first, the next call offers 5904. An interrupted call is repeated. err is set only
// when the result is false.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {  // a regular file that takes nothing is full
            err = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

XdgEnvironment XdgEnvironment::fromProcess() {
    XdgEnvironment env{envOrEmpty("XDG_DATA_HOME"), envOrEmpty("XDG_CACHE_HOME"), envOrEmpty("HOME")};
    if (env.home.empty()) {
        struct passwd pw {};
        struct passwd* found = nullptr;
        std::string buf(16384, '\0');
        // A zero return with found still null means the user has no entry, so both are tested.
        // pw_dir points into buf and must be copied to env.home before buf goes out of scope.
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
            env.home = found->pw_dir;
        }
    }
    return env;
}

Files Files::fromEnvironment(const std::optional<fs::path>& dataDirOverride) {
    return resolve(XdgEnvironment::fromProcess(), dataDirOverride);
}

// A non-empty override wins over the environment and is made absolute, so a later change of the
// working directory does not move it. Otherwise each XDG directory is judged separately, and one
// may be set while the other falls back to the home directory.
Files Files::resolve(const XdgEnvironment& env, const std::optional<fs::path>& dataDirOverride) {
    if (dataDirOverride && !dataDirOverride->empty()) {
        std::error_code ec;
        fs::path dir = fs::absolute(*dataDirOverride, ec);
        if (ec) dir = *dataDirOverride;
        dir = dir.lexically_normal();
        if (!dir.has_filename()) dir = dir.parent_path();  // "dir/" -> "dir"
        return Files(dir, dir / "Resources");
    }
    const auto dataHome = absoluteOrNothing(env.dataHome);
    const auto cacheHome = absoluteOrNothing(env.cacheHome);
    // The home is looked up only when it is needed, so its warning does not appear when both XDG
    // directories are usable.
    const bool needHome = !dataHome || !cacheHome;
    const fs::path home = needHome ? homeOrFallback(env) : fs::path();
    const fs::path dataBase = dataHome ? *dataHome : home / ".local" / "share";
    const fs::path cacheBase = cacheHome ? *cacheHome : home / ".cache";
    return Files(dataBase / "bubbles", cacheBase / "bubbles" / "Resources");
}

Files::Files(fs::path dataDir, fs::path cacheDir) : dataDir_(std::move(dataDir)), cacheDir_(std::move(cacheDir)) {}

bool Files::ensureDirectories() const {
    // Both calls run before the results are combined; joining them directly with && would skip the
    // cache folder when the data folder fails.
    const bool data = ensureDirectory(dataDir_);
    const bool cache = ensureDirectory(cacheDir_);
    return data && cache;
}

bool Files::ensureDirectory(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The final state decides, not ec: a directory that already exists counts as success, while a
    // plain file at that path does not.
    if (fs::is_directory(dir)) return true;
    Log::error("Files: cannot create directory " + dir.string() + ": " + (ec ? ec.message() : "not a directory"));
    return false;
}

bool Files::writeAtomic(const fs::path& file, std::string_view text) {
    return writeAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool Files::writeAtomic(const fs::path& file, std::span<const std::uint8_t> bytes) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The temporary sits in the target's own directory: rename is atomic only
    // within one file system. Its dot name keeps it out of directory listings
    // a loader might scan; mkostemp makes it 0600 and unique.
    std::string pattern = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd) {
        Log::error("Files: cannot write " + file.string() + ": " + errnoText(errno));
        return false;
    }
    // mkostemp writes the chosen name over the X's in pattern, so this copy is only right after
    // the call.
    const std::string tmp = pattern;
    // Shared exit for failures before the target is replaced. errno arrives as an argument, read
    // before the cleanup calls can overwrite it.
    auto fail = [&](const char* step, int err) {
        fd.reset();
        ::unlink(tmp.c_str());
        Log::error("Files: cannot write " + file.string() + " (" + step + "): " + errnoText(err));
        return false;
    };
    int err = 0;
    if (!writeAll(fd.get(), bytes.data(), bytes.size(), err)) return fail("write", err);
    // Must come before the rename; otherwise a power loss could keep the new name but lose the
    // bytes behind it.
    if (::fsync(fd.get()) != 0) return fail("fsync", errno);
    // Closed by hand because a late write error can surface here, and the UniqueFd would not
    // report it.
    if (::close(fd.release()) != 0) return fail("close", errno);
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("rename", errno);
    // The rename itself is durable only once the directory entry is on disk.
    UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The target already holds the new content at this point, so a failed flush is only a warning
    // and the call still succeeds.
    if (!dirFd || ::fsync(dirFd.get()) != 0) {
        Log::warning("Files: wrote " + file.string() + " but could not flush its directory: " + errnoText(errno));
    }
    return true;
}

// An empty file gives an empty vector, which is different from the nothing returned on failure.
std::optional<std::vector<std::uint8_t>> Files::readFile(const fs::path& file, std::size_t maxBytes) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        const int err = errno;
        // A missing file is an ordinary outcome (a cache miss, a first run).
        if (err == ENOENT) return std::nullopt;
        Log::warning("Files: cannot read " + file.string() + ": " + errnoText(err));
        return std::nullopt;
    }
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the answer concerns the same file that
    // is read below.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::warning("Files: " + file.string() + " is not a regular file");
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        Log::warning("Files: " + file.string() + " is larger than " + std::to_string(maxBytes) + " bytes; not read");
        return std::nullopt;
    }
    // The size is only a first guess. A 10-byte file with a large limit fills the buffer in one
    // read, grows it to 4106, gets 0 from the next read and is trimmed back to 10.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    // Read to the end rather than trusting st_size: the file may change.
    for (;;) {
        if (have == out.size()) {
            if (out.size() >= maxBytes) {
                // The buffer is full and may not grow, so a one-byte read tells a file that ends
                // exactly at maxBytes from one that goes on.
                std::uint8_t probe = 0;
                const ssize_t extra = ::read(fd.get(), &probe, 1);
                if (extra == 0) break;
                if (extra < 0 && errno == EINTR) continue;
                Log::warning("Files: " + file.string() + " grew past " + std::to_string(maxBytes) + " bytes while read");
                return std::nullopt;
            }
            out.resize(std::min(maxBytes, out.size() + 4096));
        }
        const ssize_t n = ::read(fd.get(), out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::warning("Files: cannot read " + file.string() + ": " + errnoText(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    // Drops the unused tail left by growing the buffer, or by a file that became shorter after
    // fstat.
    out.resize(have);
    return out;
}

}  // namespace Engine
