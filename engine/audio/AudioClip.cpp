/*
 * Builds the data block that copies of a clip share, and keeps clips in a list searched by name.
 * Both factories fill a Data while it can still be changed, then hand it to the private
 * constructor, which holds it as const. The library compares names one after another and keeps one
 * clip per name.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <string>

#include "core/Log.hpp"

using Tavolin::Core::Utils::Log;

namespace Engine::Audio {

AudioClip AudioClip::make(std::string name, std::vector<std::int16_t> samples, bool loops, int channels) {
    // The count becomes a divisor below, so a bad one is replaced first, and the emptied samples
    // then give 0 frames.
    if (channels != 1 && channels != 2) {
        Log::warning("AudioClip \"" + name + "\": " + std::to_string(channels) + " channels, not 1 or 2; it stays silent");
        samples.clear();
        channels = kChannels;
    }
    const auto perFrame = static_cast<std::size_t>(channels);
    if (samples.size() % perFrame != 0) {
        Log::warning("AudioClip \"" + name + "\": odd sample count, last half frame dropped");
        // Five stereo samples become 5 - 5 % 2 = 4, two whole frames.
        samples.resize(samples.size() - samples.size() % perFrame);
    }
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->loops = loops;
    data->channels = channels;
    data->frames = samples.size() / perFrame;
    data->samples = std::move(samples);
    return AudioClip(std::move(data));
}

AudioClip AudioClip::streamed(std::string name, std::size_t frames, bool loops, std::shared_ptr<Stream> stream) {
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->loops = loops;
    // Without a stream there is nothing to read, so hasSound() must be false whatever count was
    // passed.
    data->frames = stream ? frames : 0;
    data->stream = std::move(stream);
    return AudioClip(std::move(data));
}

const std::string& AudioClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

std::span<const std::int16_t> AudioClip::samples() const {
    if (!data_) return {};
    return data_->samples;
}

void AudioClipLibrary::add(AudioClip clip) {
    if (clip.isNull() || clip.name().empty()) {
        Log::warning("AudioClipLibrary: a clip without a name is not added");
        return;
    }
    // Replacing changes only the library's entry; clips handed out by find() earlier keep their
    // old data.
    auto same = std::find_if(clips_.begin(), clips_.end(), [&](const AudioClip& c) { return c.name() == clip.name(); });
    if (same != clips_.end()) {
        *same = std::move(clip);
    } else {
        clips_.push_back(std::move(clip));
    }
}

AudioClip AudioClipLibrary::find(std::string_view name) const {
    for (const AudioClip& c : clips_) {
        if (c.name() == name) return c;
    }
    return {};
}

}  // namespace Engine::Audio
