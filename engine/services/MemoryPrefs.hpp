#pragma once
// Settings held in memory only: the store for tests of game code and for a
// run without a writable data directory. Also the read cache of SqlitePrefs.
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/services/Prefs.hpp"

namespace Engine {

class MemoryPrefs final : public Prefs {
public:
    using Entry = std::variant<int, std::string>;

    bool hasKey(std::string_view key) const override;
    int getInt(std::string_view key, int defaultValue = 0) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;

    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    std::size_t size() const noexcept { return entries_.size(); }
    using Entries = std::map<std::string, Entry, std::less<>>;
    const Entries& entries() const noexcept { return entries_; }
    // Whether a Batch is open: nothing to commit in memory, but a caller's
    // grouping can be checked.
    bool inBatch() const noexcept { return batchDepth_ > 0; }

protected:
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override { --batchDepth_; }

private:
    int batchDepth_ = 0;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace Engine
