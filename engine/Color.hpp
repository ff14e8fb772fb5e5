#pragma once
// A colour with straight (not premultiplied) alpha, each channel 0 to 1.
namespace Engine {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white(float alpha = 1) { return {1, 1, 1, alpha}; }
};

}  // namespace Engine
