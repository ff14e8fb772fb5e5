#pragma once
// One synthesised sound: 16-bit signed PCM, 44100 frames per second, two
// channels interleaved (left, right), the format the game's mixer plays, so
// the backend can hand the samples over without converting them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Art {

struct Sound {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    std::string name;  // "ButtonClip" .. "BeginClip", or "music"
    int id = 0;        // 1 .. 13; 0 for the music
    bool loops = false;
    std::vector<std::int16_t> samples;  // left, right, left, right, ...

    std::size_t frames() const { return samples.size() / kChannels; }
    float seconds() const { return static_cast<float>(frames()) / static_cast<float>(kSampleRate); }
};

}  // namespace Art
