#pragma once
// Where the SDL backend gets the pixels of a texture it is asked to draw.
//
// The source is asked by name the first time a name is drawn, and again
// after the renderer has lost its textures (a device reset), so it must be
// able to answer more than once. The pixels only need to stay valid as long
// as the answer is held: they are uploaded before the backend drops it. A
// source that makes the pixels for the call hands them over in `owner`, so
// they are freed right after the upload instead of being kept by the source.
//
// No SDL here: the app and the art adapter fill this in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace Engine::Sdl {

// 8-bit RGBA, straight alpha, rows top to bottom, no padding.
struct TexturePixels {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba;
    std::shared_ptr<const void> owner = nullptr;  // keeps rgba alive, when set

    // Set when the source brought the pixels to the upload's own layout
    // ahead of time (readyForUpload, on a worker while the window opens):
    // rgba then holds ARGB8888 words (B, G, R, A in memory), and this says
    // what the upload would otherwise find by reading them.
    struct Ready {
        bool opaque = false;  // every pixel fully covered
        // The smallest rectangle holding every pixel that is not fully
        // transparent (all 0 for a picture that shows nothing).
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::optional<Ready> ready = std::nullopt;
};

// Converts width x height RGBA pixels in place to the layout the backend
// uploads and says what it found in them (what TexturePixels::ready
// holds); nothing, leaving them as they are, when there are fewer than
// that. Pure computation, no SDL: safe on any thread.
std::optional<TexturePixels::Ready> readyForUpload(std::span<std::uint8_t> rgba, int width, int height);

// Nothing for a name the source does not know: such a texture draws as
// nothing (the backend logs the name once).
using TextureSource = std::function<std::optional<TexturePixels>(std::string_view name)>;

// The name the backend asks its source for once, when the window opens: the
// window's own icon (a square picture; none when the source does not know
// the name).
inline constexpr std::string_view kWindowIconTexture = "window_icon";

}  // namespace Engine::Sdl
