// The bare SDL2 program the window benchmark measures the game against
// (scripts/bench-window.sh): what a full redraw costs on this machine. A
// 480 x 800 window that every frame copies an opaque background over the
// whole window and 160 alpha-blended 40 x 40 sprites drifting across it,
// then presents, at 60 frames per second timed as the game times its own
// (a delay until the frame's sixtieth of a second is up).
//
// It prints its first frame as the game does ("First frame drawn N ms after
// start (at unix time T ms).") and runs until closed or --frames N are done.
// Only SDL's video subsystem, SDL's own renderer choice (SDL_RENDER_DRIVER
// picks one), pictures made in code: nothing of the game.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 800;
constexpr int kSprites = 160;
constexpr int kSpriteSize = 40;
constexpr double kPeriod = 1.0 / 60.0;

struct Sprite {
    float x, y, vx, vy;
};

SDL_Texture* texture(SDL_Renderer* r, int w, int h, bool alpha, std::uint32_t (*pixel)(int x, int y, int w, int h)) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = pixel(x, y, w, h);
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return t;
}

// A vertical gradient.
std::uint32_t background(int, int y, int, int h) {
    const auto c = static_cast<std::uint32_t>(40 + 120 * y / h);
    return 0xFF000000u | (c / 2) << 16 | (c / 2 + 20) << 8 | c;
}

// A ball with a soft edge.
std::uint32_t ball(int x, int y, int w, int h) {
    const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1;
    const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float a = d >= 1 ? 0 : (d > 0.85f ? (1 - d) / 0.15f : 1);
    const auto alpha = static_cast<std::uint32_t>(a * 255);
    return alpha << 24 | 0xE0u << 16 | static_cast<std::uint32_t>(80 + 100 * (1 - d)) << 8 | 0x40u;
}

// One frame: everything drawn again. Out of line so a profiler counts it.
[[gnu::noinline]] void drawFrame(SDL_Renderer* r, SDL_Texture* back, SDL_Texture* sprite, std::vector<Sprite>& sprites) {
    SDL_RenderCopy(r, back, nullptr, nullptr);
    for (Sprite& s : sprites) {
        s.x += s.vx;
        s.y += s.vy;
        if (s.x < 0 || s.x > kWidth - kSpriteSize) s.vx = -s.vx;
        if (s.y < 0 || s.y > kHeight - kSpriteSize) s.vy = -s.vy;
        const SDL_Rect to{static_cast<int>(s.x), static_cast<int>(s.y), kSpriteSize, kSpriteSize};
        SDL_RenderCopy(r, sprite, nullptr, &to);
    }
    SDL_RenderPresent(r);
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    long frames = -1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtol(argv[i + 1], nullptr, 10);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare-sdl-anchor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare SDL2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare-sdl-anchor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* back = texture(renderer, kWidth, kHeight, false, background);
    SDL_Texture* sprite = texture(renderer, kSpriteSize, kSpriteSize, true, ball);
    std::vector<Sprite> sprites;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kSprites; ++i) {
        sprites.push_back({next() * (kWidth - kSpriteSize), next() * (kHeight - kSpriteSize), next() * 4 - 2, next() * 4 - 2});
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    bool quit = false;
    for (long frame = 0; !quit && (frames < 0 || frame < frames); ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
        drawFrame(renderer, back, sprite, sprites);
        if (frame == 0) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::printf("First frame drawn %lld ms after start (at unix time %lld ms).\n",
                        static_cast<long long>(ms.count()), static_cast<long long>(wall.count()));
            std::fflush(stdout);
            continue;  // the first frame goes out at once, as the game's does
        }
        const double remaining = kPeriod - static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000));
    }
    SDL_DestroyTexture(sprite);
    SDL_DestroyTexture(back);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
