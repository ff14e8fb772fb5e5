#pragma once
// Shared pieces of the SDL backend tests: textures made in the test, sprites
// placed at design points, pixel reads, and environment overrides.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/backend/sdl/TextureSource.hpp"
#include "engine/services/Image.hpp"

namespace SdlTest {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

// Pictures by name, each a grid of solid cells (row by row from the top
// left), every cell cellSize pixels square.
class Textures {
public:
    void add(const std::string& name, int columns, int rows, const std::vector<Rgba>& cells, int cellSize = 8) {
        Entry& e = entries_[name];
        e.width = columns * cellSize;
        e.height = rows * cellSize;
        e.rgba.assign(static_cast<std::size_t>(e.width * e.height) * 4, 0);
        for (int y = 0; y < e.height; ++y) {
            for (int x = 0; x < e.width; ++x) {
                const Rgba c = cells[static_cast<std::size_t>((y / cellSize) * columns + x / cellSize)];
                std::uint8_t* p = &e.rgba[static_cast<std::size_t>(y * e.width + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
    }
    void addSolid(const std::string& name, Rgba c) { add(name, 1, 1, {c}); }

    Engine::Sdl::TextureSource source() {
        return [this](std::string_view name) -> std::optional<Engine::Sdl::TexturePixels> {
            ++asked;
            const auto it = entries_.find(std::string(name));
            if (it == entries_.end()) return std::nullopt;
            return Engine::Sdl::TexturePixels{it->second.width, it->second.height, it->second.rgba};
        };
    }
    int asked = 0;

private:
    struct Entry {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::map<std::string, Entry> entries_;
};

// A sprite of size x size design units centred on a design point (origin
// top-left, y down; 100 design units to the engine unit).
inline Engine::Node& spriteAt(Engine::Scene& scene, const std::string& texture, float dx, float dy, float size = 20,
                              const char* name = "sprite") {
    Engine::Node& n = scene.createNode(name);
    n.setLocalPosition({(dx - 240) / 100, (400 - dy) / 100, 0});
    Engine::SpriteRenderer& r = n.addRenderer();
    r.setTexture(texture);
    r.setSize({size / 100, size / 100});
    return n;
}

inline Rgba pixel(const Engine::Image& image, std::uint32_t x, std::uint32_t y) {
    if (x >= image.width() || y >= image.height()) {
        ADD_FAILURE() << "pixel " << x << ", " << y << " outside " << image.width() << " x " << image.height();
        return {};
    }
    const std::uint8_t* p = &image.pixels()[(static_cast<std::size_t>(y) * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(Rgba a, Rgba b, int tolerance = 3) {
    auto d = [](std::uint8_t x, std::uint8_t y) { return std::abs(int{x} - int{y}); };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
}

// Sets (or, with null, removes) an environment variable for one scope.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace SdlTest
