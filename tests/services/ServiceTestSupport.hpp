#pragma once
// Shared by the service tests: a temporary directory removed afterwards, and
// a log capture that the tests search for the line a failure must leave.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.hpp"

namespace ServiceTest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Every line the services log while it lives, debug lines included (the
// services leave it to their callers whether a failure is worth a warning).
class LogCapture {
public:
    LogCapture()
        : sink_([this](Tavolin::Core::Utils::LogLevel, std::string_view text) { lines_.emplace_back(text); }),
          verbosity_(Tavolin::Core::Utils::Log::verbosity()) {
        Tavolin::Core::Utils::Log::setVerbosity(Tavolin::Core::Utils::LogLevel::Debug);
    }
    ~LogCapture() { Tavolin::Core::Utils::Log::setVerbosity(verbosity_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const {
        for (const auto& l : lines_) {
            if (l.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    void clear() { lines_.clear(); }
    // Every line, for failure messages.
    std::string joined() const {
        std::string all;
        for (const auto& l : lines_) all += "\n  log: " + l;
        return all;
    }

private:
    std::vector<std::string> lines_;
    Tavolin::Core::Utils::ScopedLogSink sink_;
    Tavolin::Core::Utils::LogLevel verbosity_;
};

// A full disk, as far as this process can tell: while it lives, a write that
// would take any regular file past `bytes` fails with EFBIG (the SIGXFSZ
// that would come with it is ignored). Pipes and terminals are not affected.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Names in dir, sorted, for "nothing else was left behind" checks.
inline std::vector<std::string> listDir(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ServiceTest
