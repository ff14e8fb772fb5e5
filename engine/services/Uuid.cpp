#include "engine/services/Uuid.hpp"

#include <sys/random.h>
#ifdef __EMSCRIPTEN__
#include <unistd.h>  // getentropy: the browser's crypto.getRandomValues
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <random>

#include "core/Log.hpp"
#include "core/Recycler.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

bool secureRandomBytes(std::span<std::uint8_t> out) {
    std::size_t have = 0;
#ifdef __EMSCRIPTEN__
    // At most 256 bytes a call.
    while (have < out.size()) {
        const std::size_t n = std::min<std::size_t>(256, out.size() - have);
        if (::getentropy(out.data() + have, n) != 0) break;
        have += n;
    }
#else
    while (have < out.size()) {
        const ssize_t n = ::getrandom(out.data() + have, out.size() - have, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        have += static_cast<std::size_t>(n);
    }
#endif
    if (have == out.size()) return true;
    // Only a kernel without getrandom (or a sandbox that forbids it) gets
    // here. Ids drawn now are still distinct in practice, but not secret.
    Log::error("Device: the kernel random source is unavailable; using a weaker fallback");
    std::random_device device;
    std::seed_seq seed{device(), device(), static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::mt19937_64 fallback(seed);
    for (std::size_t i = have; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(fallback());
    return false;
}

std::string newUuid() {
    std::array<std::uint8_t, 16> b{};
    secureRandomBytes(b);
    return uuidFromBytes(b);
}

std::string distinctUuid() {
    // splitmix64: every state gives a different output and the state never
    // repeats within 2^64 steps, so a thread's ids never repeat; the seeds
    // of different threads are the kernel's, so theirs do not meet.
    thread_local std::uint64_t state = [] {
        std::array<std::uint8_t, 8> seed{};
        secureRandomBytes(seed);
        std::uint64_t s = 0;
        for (std::uint8_t byte : seed) s = s << 8 | byte;
        return s;
    }();
    const auto next = [] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    std::array<std::uint8_t, 16> b{};
    for (std::size_t half = 0; half < 2; ++half) {
        const std::uint64_t v = next();
        for (std::size_t i = 0; i < 8; ++i) b[half * 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return uuidFromBytes(b);
}

std::string uuidFromBytes(std::array<std::uint8_t, 16> b) {
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::array<char, 36> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
        out[at++] = kHex[b[i] >> 4];
        out[at++] = kHex[b[i] & 0x0f];
    }
    // Recycled storage: a tween's id is one of these, made at every launch.
    return Recycler::recycledString(std::string_view(out.data(), out.size()));
}

bool isUuidText(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
