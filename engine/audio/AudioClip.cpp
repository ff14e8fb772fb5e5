#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <string>

#include "core/Log.hpp"

using Tavolin::Core::Utils::Log;

namespace Engine::Audio {

AudioClip AudioClip::make(std::string name, std::vector<std::int16_t> samples, bool loops) {
    if (samples.size() % kChannels != 0) {
        Log::warning("AudioClip \"" + name + "\": odd sample count, last half frame dropped");
        samples.pop_back();
    }
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->loops = loops;
    data->samples = std::move(samples);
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
