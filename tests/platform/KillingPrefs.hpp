#pragma once
// A settings store that forwards to another and raises SIGKILL right after a
// chosen step returns: a crash at that exact point, with nothing flushed,
// closed or destroyed after it. The steps are the writes (sets and deletes)
// and the commits of outermost batches, counted from 1.
//
// Run without a kill, it keeps a journal instead: after each step, the values
// a crash at that point must leave in the file (every write that committed,
// nothing of a batch whose end was not reached).
#include <signal.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/Prefs.hpp"

namespace StoreKill {

using Entry = Engine::MemoryPrefs::Entry;
using Values = std::map<std::string, Entry, std::less<>>;

struct Journal {
    std::vector<std::string> steps;  // the key written, or "commit"
    std::vector<Values> durable;     // durable[i]: what must survive a kill right after step i + 1
};

class KillingPrefs final : public Engine::Prefs {
public:
    // Kills after step killAt; with killAt 0 never, and only journals (from
    // the values the file held before).
    KillingPrefs(Engine::Prefs& inner, int killAt, Values before = {}) : inner_(inner), killAt_(killAt) {
        journal_.durable.push_back(std::move(before));  // the state before any step; dropped at the end
    }
    // Kills after the first write of key.
    KillingPrefs(Engine::Prefs& inner, std::string key) : inner_(inner), killAt_(0), killKey_(std::move(key)) {
        journal_.durable.emplace_back();
    }

    // The journal of the steps taken so far.
    Journal journal() const {
        Journal j = journal_;
        j.durable.erase(j.durable.begin());
        return j;
    }

    bool hasKey(std::string_view k) const override { return inner_.hasKey(k); }
    int getInt(std::string_view k, int d) const override { return inner_.getInt(k, d); }
    std::string getString(std::string_view k, std::string_view d) const override { return inner_.getString(k, d); }

    // The changes keep their own copies: a batch applies them later, when
    // the caller's key and value may be gone.
    void setInt(std::string_view k, int v) override {
        inner_.setInt(k, v);
        wrote(k, [key = std::string(k), v](Values& s) { s.insert_or_assign(key, Entry(v)); });
    }
    void setString(std::string_view k, std::string_view v) override {
        inner_.setString(k, v);
        wrote(k, [key = std::string(k), text = std::string(v)](Values& s) { s.insert_or_assign(key, Entry(text)); });
    }
    void deleteKey(std::string_view k) override {
        inner_.deleteKey(k);
        wrote(k, [key = std::string(k)](Values& s) { s.erase(key); });
    }
    void deleteAll() override {
        inner_.deleteAll();
        wrote("*", [](Values& s) { s.clear(); });
    }

protected:
    void beginBatch() override {
        if (depth_++ == 0) batch_.emplace(inner_);
    }
    void endBatch() override {
        if (--depth_ > 0) return;
        batch_.reset();
        Values now = journal_.durable.back();
        for (const auto& change : pending_) change(now);
        pending_.clear();
        step("commit", std::move(now));
    }

private:
    using Change = std::function<void(Values&)>;

    void wrote(std::string_view key, Change change) {
        Values now = journal_.durable.back();
        if (depth_ == 0) {
            change(now);
        } else {
            pending_.push_back(std::move(change));
        }
        step(key, std::move(now));
        if (killKey_ && key == *killKey_) ::raise(SIGKILL);
    }
    void step(std::string_view name, Values durable) {
        ++steps_;
        if (killAt_ > 0) {
            if (steps_ == killAt_) ::raise(SIGKILL);
            return;  // a run that dies keeps no journal
        }
        journal_.steps.emplace_back(name);
        journal_.durable.push_back(std::move(durable));
    }

    Engine::Prefs& inner_;
    int killAt_;
    std::optional<std::string> killKey_;
    int steps_ = 0;
    int depth_ = 0;
    std::optional<Engine::Prefs::Batch> batch_;
    std::vector<Change> pending_;
    Journal journal_;
};

}  // namespace StoreKill
