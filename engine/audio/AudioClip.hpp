#pragma once
// A sound the engine can play, identified by name ("ShootClip", "music").
//
// The samples are 16-bit signed PCM, 44100 frames per second, two channels
// interleaved (left, right), or one channel for a sound whose two sides
// would be equal (half the memory; the mixer plays it on both).
//
// A streamed clip holds no samples but a Stream that makes them when they
// are read: the long music loop, synthesised a window at a time as it plays
// (a few hundred kilobytes instead of 2.8 MB). Its samples() are empty; a
// player reads it through the stream, always as stereo. frames() and
// hasSound() are right for both kinds: test those, not samples(), to tell
// a clip with a sound from a placeholder.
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
    static constexpr int kChannels = 2;  // of the mix, and of a stereo clip

    // Makes a streamed clip's samples. One reader at a time (the mixer's
    // thread); reading on from where the last read ended is the cheap case.
    class Stream {
    public:
        virtual ~Stream() = default;
        // count stereo frames from `frame` on (frame + count <= frames()),
        // interleaved, into out.
        virtual void read(std::size_t frame, std::size_t count, std::int16_t* out) = 0;
    };

    AudioClip() = default;
    // channels: 2 (interleaved stereo) or 1. An incomplete trailing frame is
    // dropped, with a log line; other channel counts give a clip without
    // sound, with a log line.
    static AudioClip make(std::string name, std::vector<std::int16_t> samples, bool loops = false, int channels = kChannels);
    static AudioClip placeholder(std::string name) { return make(std::move(name), {}, false); }
    // A clip of `frames` stereo frames read from stream.
    static AudioClip streamed(std::string name, std::size_t frames, bool loops, std::shared_ptr<Stream> stream);

    bool isNull() const { return data_ == nullptr; }
    explicit operator bool() const { return data_ != nullptr; }

    // Empty for no clip.
    const std::string& name() const;
    // Whether the sound is made to repeat seamlessly (the music).
    bool loops() const { return data_ && data_->loops; }
    // The samples of a clip that holds them (empty for a streamed one).
    std::span<const std::int16_t> samples() const;
    // 1 or 2 for samples(); a stream always gives 2.
    int channels() const { return data_ ? data_->channels : kChannels; }
    // The stream of a streamed clip, else null.
    Stream* stream() const { return data_ ? data_->stream.get() : nullptr; }
    std::size_t frames() const { return data_ ? data_->frames : 0; }
    bool hasSound() const { return frames() > 0; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

private:
    struct Data {
        std::string name;
        bool loops = false;
        int channels = kChannels;
        std::size_t frames = 0;
        std::vector<std::int16_t> samples;
        std::shared_ptr<Stream> stream;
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
