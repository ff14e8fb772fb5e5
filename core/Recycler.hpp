#pragma once
// Storage that the dynamic values of this system give back when they go, for
// the next ones to take: what keeps a frame of play from allocating although
// events, argument tables and records come and go all the time.
//
// - Stash<V>: emptied vectors (or strings) that keep their capacity. An
//   argument table or a record takes one when it is made and gives its own
//   back when it goes, so a table filled with the same few keys frame after
//   frame fills storage it had before; keys too long for a string's own
//   buffer ("oncompletetarget") are kept the same way.
// - BlockAllocator<T>: blocks of one size for std::allocate_shared (the
//   shared values' object and reference counts in one block), kept on a
//   free list when released.
//
// Why not std::pmr or Boost.Pool: the values cross threads (scene files are
// read on a start-up worker, then dropped on the main thread). A pmr pool
// resource must get its blocks back itself (a per-thread resource cannot
// take another's; a synchronised one locks on every step and must outlive
// every static value), and Boost is not a dependency of the game. These are
// plain ::operator new blocks and std::allocator vectors, interchangeable
// between threads: each thread keeps its own lists without locks, a block or
// vector given back on another thread simply joins that thread's list, and a
// thread's lists are freed when it ends. Both are bounded (what does not fit
// is freed at once), so a burst of a thousand values does not stay a
// thousand values' worth of memory.
//
// After the thread's lists have gone (at its end, when statics are
// destroyed) everything is freed and made plainly.
#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Recycler {

namespace detail {

// Readable until the very end of the thread (trivially destructible), unlike
// the lists below.
inline thread_local bool tListsGone = false;

template <class Item>
struct Lists {
    explicit Lists(void (*releaseItem)(Item&) = nullptr) : release(releaseItem) {}
    ~Lists() {
        tListsGone = true;
        if (release) {
            for (Item& i : items) release(i);
        }
    }
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;

    std::vector<Item> items;
    void (*release)(Item&);
};

}  // namespace detail

// V: a vector or a string. Only capacities from Smallest to Largest are
// kept: an empty one is no use, a large one rare and big. They are kept by
// size (each list holds capacities up to twice the one before), so a small
// table takes small storage and leaves the large for the large.
template <class V, std::size_t Smallest = 1, std::size_t Largest = 64>
class Stash {
public:
    static constexpr std::size_t kKeptEach = 256;
    static constexpr std::size_t kSmallest = Smallest;  // less is never kept

    // An empty one, the smallest kept (none kept: a new empty one).
    static V take() noexcept {
        if (detail::tListsGone) return V();
        for (auto& items : lists().bySize) {
            if (!items.empty()) return pop(items, items.size() - 1);
        }
        return V();
    }
    // An empty one with room for at least n, when one is kept (else a new
    // empty one).
    static V takeAtLeast(std::size_t n) noexcept {
        if (detail::tListsGone) return V();
        auto& bySize = lists().bySize;
        for (std::size_t k = sizeClass(n); k < kClasses; ++k) {
            auto& items = bySize[k];
            for (std::size_t i = items.size(); i-- > 0;) {
                if (items[i].capacity() >= n) return pop(items, i);
            }
        }
        return V();
    }
    // v, about to get `more` items: moved into kept storage with room for
    // them when it has none left and such storage is kept (v's own goes
    // back); else v grows by itself as usual.
    static void makeRoom(V& v, std::size_t more = 1) noexcept {
        if (v.size() + more <= v.capacity()) return;
        V bigger = takeAtLeast(v.size() + more);
        if (bigger.capacity() < v.size() + more) return;
        for (auto& item : v) bigger.push_back(std::move(item));
        v.swap(bigger);
        give(std::move(bigger));
    }
    static void give(V&& v) noexcept {
        if (v.capacity() < Smallest || v.capacity() > Largest || detail::tListsGone) return;
        auto& items = lists().bySize[sizeClass(v.capacity())];
        if (items.size() >= kKeptEach) return;
        v.clear();
        try {
            items.push_back(std::move(v));  // grows only while the list is still reaching its most
        } catch (const std::bad_alloc&) {
            // Not kept, then: v frees its storage as it would have.
        }
    }

private:
    // Class k holds capacities up to Smallest * 2^k.
    static constexpr std::size_t kClasses = [] {
        std::size_t k = 1;
        for (std::size_t c = Smallest; c < Largest; c *= 2) ++k;
        return k;
    }();
    static constexpr std::size_t sizeClass(std::size_t capacity) noexcept {
        std::size_t k = 0;
        for (std::size_t c = Smallest; c < capacity && k + 1 < kClasses; c *= 2) ++k;
        return k;
    }
    static V pop(std::vector<V>& items, std::size_t i) noexcept {
        V v = std::move(items[i]);
        items[i] = std::move(items.back());
        items.pop_back();
        return v;
    }
    struct BySize {
        BySize() = default;
        ~BySize() { detail::tListsGone = true; }
        BySize(const BySize&) = delete;
        BySize& operator=(const BySize&) = delete;
        std::array<std::vector<V>, kClasses> bySize;
    };
    static BySize& lists() {
        static thread_local BySize l;
        return l;
    }
};

// For std::allocate_shared: one-object blocks come from and go to a free
// list of their size; anything else is ::operator new.
template <class T>
class BlockAllocator {
public:
    using value_type = T;
    static constexpr std::size_t kKept = 1024;

    BlockAllocator() noexcept = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "plain ::operator new blocks only");
        if (n == 1 && !detail::tListsGone) {
            auto& items = lists().items;
            if (!items.empty()) {
                void* p = items.back();
                items.pop_back();
                return static_cast<T*>(p);
            }
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1 && !detail::tListsGone) {
            auto& items = lists().items;
            if (items.size() < kKept) {
                try {
                    items.push_back(p);  // grows only while the list is still reaching its most
                    return;
                } catch (const std::bad_alloc&) {
                    // Freed below instead.
                }
            }
        }
        ::operator delete(p);
    }

    friend bool operator==(const BlockAllocator&, const BlockAllocator&) noexcept { return true; }

private:
    // One list per block size and alignment, shared by every T of that size.
    template <std::size_t Size, std::size_t Align>
    struct Blocks {
        static detail::Lists<void*>& get() {
            static thread_local detail::Lists<void*> l([](void*& p) { ::operator delete(p); });
            return l;
        }
    };
    static detail::Lists<void*>& lists() { return Blocks<sizeof(T), alignof(T)>::get(); }
};

// Strings longer than std::string's own buffer holds.
using LongStrings = Stash<std::string, 16, 256>;

[[gnu::noinline]] inline std::string recycledLongString(std::string_view text) {
    std::string s = LongStrings::takeAtLeast(text.size());
    s.assign(text);
    return s;
}

// A string of text, with recycled storage when it needs any. The short
// case (nearly every key and name) stays small enough to inline.
inline std::string recycledString(std::string_view text) {
    if (text.size() < 16) return std::string(text);
    return recycledLongString(text);
}

}  // namespace Recycler
