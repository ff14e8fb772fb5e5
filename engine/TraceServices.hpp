#pragma once
// The services that write what they are asked into the trace, built around
// the real ones at the composition root: every settings write (TracingPrefs)
// and every command the host activity is sent (TracingHost). Each passes
// every call on unchanged; with the trace off it only forwards.
//
// The HTTP client and the host's answers need no wrapper: the client has a
// request observer (Http::setRequestObserver), and the host's messages all
// pass through the root's deliver function.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Trace.hpp"
#include "engine/services/HostActivity.hpp"
#include "engine/services/Prefs.hpp"
#include "engine/services/ScoreTable.hpp"

namespace Engine {

class TracingPrefs final : public ForwardingPrefs {
public:
    TracingPrefs(Prefs& inner, Trace& trace) : inner_(inner), trace_(trace) {}

    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    // The inner store's own table (the runs in it are not traced).
    std::unique_ptr<ScoreTable> openScoreTable() const override { return inner_.openScoreTable(); }

protected:
    const Prefs& readsFrom() const override { return inner_; }
    // The inner store's batch lives as long as the outermost batch here.
    void beginBatch() override;
    void endBatch() override;

private:
    Prefs& inner_;
    Trace& trace_;
    int depth_ = 0;
    std::optional<Prefs::Batch> batch_;
};

class TracingHost final : public HostActivity {
public:
    TracingHost(HostActivity& inner, Trace& trace) : inner_(inner), trace_(trace) {}
    void onEvent(const std::string& command, const std::string& argument) override;

private:
    HostActivity& inner_;
    Trace& trace_;
};

}  // namespace Engine
