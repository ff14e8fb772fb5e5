/*
 * Lets engine tests observe from outside what a scene did: one class records the hooks a behaviour
 * receives, the other the log text written while it exists. Tests then compare the recorded
 * strings, in order, with what they expect.
 */
#pragma once
// A behaviour that writes every hook it receives into a shared journal, as
// "name.hook", and can run a test's action from a hook.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Node.hpp"

using Journal = std::vector<std::string>;

// Keeps only a pointer to the journal, which must outlive the node because the end-of-life hook
// still writes to it. The name is copied at construction, so a later rename would not show in the
// journal.
class Probe : public Engine::Behaviour {
public:
    Probe(Engine::Node& node, Journal& journal, unsigned wants = kUpdate | kAfterUpdate)
        : Behaviour(node), journal_(&journal), wants_(wants), name_(node.name()) {}

    unsigned callbacks() const override { return wants_; }
    void onUpdate() override { hook("update", onUpdateDo); }
    void onAfterUpdate() override { hook("after", onAfterDo); }
    void onPointerDown() override { hook("down", onDownDo); }
    void onPointerHeld() override { hook("held", nullptr); }
    void onPointerUp() override { hook("up", nullptr); }
    void onPointerCancel() override { hook("cancel", nullptr); }
    void onKey(const Engine::KeyEvent& e) override {
        hook(e.kind == Engine::KeyEvent::Kind::Press ? (e.repeat ? "key+repeat" : "key+") : "key-", nullptr);
    }
    void onText(std::string_view text) override { journal_->push_back(name_ + ".text:" + std::string(text)); }
    void onEndOfLife() override { hook("end", onEndDo); }

    std::function<void()> onUpdateDo, onAfterDo, onDownDo, onEndDo;

private:
    // Writes before acting, so entries caused by the action come after the hook that caused them.
    // An empty action is skipped.
    void hook(const char* what, const std::function<void()>& action) {
        journal_->push_back(name_ + "." + what);
        if (action) action();
    }

    Journal* journal_;
    unsigned wants_;
    std::string name_;
};

// Collects the log lines of a scope.
class LogCapture {
public:
    // The sink holds this object's address, so a capture must stay where it was built.
    LogCapture()
        : sink_([this](Tavolin::Core::Utils::LogLevel, std::string_view text) { lines.emplace_back(text); }) {}
    bool has(std::string_view needle) const {
        for (const auto& l : lines) {
            if (l.find(needle) != std::string::npos) return true;
        }
        return false;
    }
    // Counts whole-line matches, while the search above accepts a part of a line.
    int count(std::string_view exact) const {
        int n = 0;
        for (const auto& l : lines) n += l == exact ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;

private:
    // Declared after the lines, so it is destroyed first and cannot write into a list that is
    // already gone.
    Tavolin::Core::Utils::ScopedLogSink sink_;
};
