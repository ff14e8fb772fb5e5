#pragma once
// A sound the engine can play, identified by name ("ShootClip", "music").
//
// The samples are 16-bit signed PCM, 44100 frames per second, two channels
// interleaved (left, right): the format the art library synthesises and the
// SDL mixer opens by default, so a backend can hand them over untouched.
//
// A clip is a cheap, immutable, shared value: copying it copies a pointer,
// never the samples, so recording or booking a play does not allocate for the
// sound data. A default-constructed clip is "no clip"; playing it is refused.
// Two clips are the same clip when they share their data (equal names from
// different libraries are different clips).
//
// Clips may exist before their sound does: placeholder(name) gives a clip
// with no samples, so scene data and tests can name clips that art supplies
// later (AudioClipLibrary::add replaces it under the same name).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Audio {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    AudioClip() = default;
    // An odd trailing sample (half a frame) is dropped, with a log line.
    static AudioClip make(std::string name, std::vector<std::int16_t> samples, bool loops = false);
    static AudioClip placeholder(std::string name) { return make(std::move(name), {}, false); }

    bool isNull() const { return data_ == nullptr; }
    explicit operator bool() const { return data_ != nullptr; }

    // Empty for no clip.
    const std::string& name() const;
    // Whether the sound is made to repeat seamlessly (the music).
    bool loops() const { return data_ && data_->loops; }
    std::span<const std::int16_t> samples() const;
    std::size_t frames() const { return samples().size() / kChannels; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

private:
    struct Data {
        std::string name;
        bool loops = false;
        std::vector<std::int16_t> samples;
    };
    explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    std::shared_ptr<const Data> data_;
};

// The clips of one audio output by name. Scene data names clips; the art
// library fills the library at start-up.
class AudioClipLibrary {
public:
    // Adds the clip, replacing one of the same name. A null clip or one
    // without a name is refused with a log line.
    void add(AudioClip clip);
    // The clip of that name; a null clip when there is none.
    AudioClip find(std::string_view name) const;
    bool contains(std::string_view name) const { return !find(name).isNull(); }
    std::size_t size() const { return clips_.size(); }

private:
    std::vector<AudioClip> clips_;
};

}  // namespace Engine::Audio
