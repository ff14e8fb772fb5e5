#include "core/TypeCast.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <new>

namespace TypeCast::detail {

namespace {

struct Entry {
    const void* pair = nullptr;  // which (T, From)
    const std::type_info* type = nullptr;
    std::ptrdiff_t from = 0;  // the source part, from the start of the whole object
    std::ptrdiff_t to = 0;    // the target part, from the start of the whole object
    bool isTarget = false;
};

// One table per thread for every pair, made on the thread's first cast.
// Open addressing; entries are overwritten, never removed, so a probe may
// stop at the first free slot.
struct Table {
    static constexpr std::size_t kSize = 1024;  // a power of two
    static constexpr std::size_t kProbes = 8;
    std::array<Entry, kSize> entries{};
};
thread_local std::unique_ptr<Table> tTable;

std::size_t slotOf(const void* pair, const std::type_info* type, std::ptrdiff_t from) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(pair) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<std::uintptr_t>(type) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(from) * 0x165667B19E3779F9ull;
    return static_cast<std::size_t>(h >> 40) & (Table::kSize - 1);
}

}  // namespace

void* remembered(const void* pair, const std::type_info* type, char* top, std::ptrdiff_t from,
                 void* (*cast)(void* source)) noexcept {
    if (!tTable) {
        tTable.reset(new (std::nothrow) Table());
        if (!tTable) return cast(top + from);  // no memory for the table: just ask
    }
    auto& entries = tTable->entries;
    const std::size_t home = slotOf(pair, type, from);
    std::size_t slot = home;  // where a new answer goes: the first free slot, else home
    for (std::size_t k = 0; k < Table::kProbes; ++k) {
        const std::size_t at = (home + k) & (Table::kSize - 1);
        Entry& e = entries[at];
        if (!e.pair) {
            slot = at;
            break;
        }
        if (e.pair == pair && e.type == type && e.from == from) return e.isTarget ? top + e.to : nullptr;
    }
    void* found = cast(top + from);
    entries[slot] = {pair, type, from, found ? static_cast<char*>(found) - top : 0, found != nullptr};
    return found;
}

}  // namespace TypeCast::detail
