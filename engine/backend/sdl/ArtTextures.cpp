/*
 * Turns the art library's drawings and synthesised sounds into the textures and clips the SDL
 * backend uses. A texture request first tries ReadyTextures, when one is given, and otherwise
 * draws the icon or takes the picture from the library on the spot. What ReadyTextures hands out
 * it no longer holds, so a repeated request ends in that fallback. Without a positive scale, the
 * library's own pixels are lent out instead. Effects become whole clips through clipOf, while the
 * music is wrapped as a stream and read piece by piece.
 */
#include "engine/backend/sdl/ArtTextures.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "art/AppIconArt.hpp"
#include "art/ArtLibrary.hpp"
#include "art/MusicLoop.hpp"
#include "art/SoundEffects.hpp"

namespace Engine::Sdl {

namespace {

// Drawn when asked for (once a window), handed over with its pixels.
TexturePixels windowIcon() {
    auto t = std::make_shared<const Art::Texture>(Art::AppIconArt::icon(Art::AppIconArt::kWindowPixels));
    // The shared pointer travels along with the pixels and keeps the drawing alive after this
    // function returns.
    return TexturePixels{t->width, t->height, t->pixels, t};
}

// Taken, not copied: the backend keeps its own copy, and the library makes
// the picture again if it is ever asked for it anew (after a device reset).
// A library made at this scale hands it over as it is; otherwise it is
// rescaled here, a row at a time. ready: brought to the upload's layout.
TexturePixels takeTexture(Art::ArtLibrary& art, std::string_view name, float pixelsPerDesignUnit, bool ready) {
    auto t = std::make_shared<Art::Texture>(Art::rescaled(art.take(name), pixelsPerDesignUnit));
    TexturePixels px{t->width, t->height, t->pixels, t};
    if (ready) px.ready = readyForUpload(t->pixels, t->width, t->height);
    return px;
}

}  // namespace

TextureSource artTextureSource(Art::ArtLibrary& art, float pixelsPerDesignUnit) {
    return artTextureSource(art, pixelsPerDesignUnit, nullptr);
}

TextureSource artTextureSource(Art::ArtLibrary& art, float pixelsPerDesignUnit, std::shared_ptr<ReadyTextures> ready) {
    // Written as a negated test so that NaN, too, falls back to the library's own resolution;
    // ready is not consulted then.
    if (!(pixelsPerDesignUnit > 0)) return artTextureSource(art);
    return [&art, pixelsPerDesignUnit, ready = std::move(ready)](std::string_view name) -> std::optional<TexturePixels> {
        if (name == kWindowIconTexture) {
            if (ready) {
                // This can block until the icon's drawing finishes.
                if (std::optional<TexturePixels> icon = ready->handIcon()) return icon;
            }
            return windowIcon();
        }
        if (!Art::ArtLibrary::hasTexture(name)) return std::nullopt;
        if (ready) {
            if (std::optional<TexturePixels> px = ready->hand(name)) return px;
        }
        return takeTexture(art, name, pixelsPerDesignUnit, false);
    };
}

void ReadyTextures::take(Art::ArtLibrary& art, const std::vector<std::string>& names, float pixelsPerDesignUnit) {
    if (!(pixelsPerDesignUnit > 0)) return;  // such a source hands out the library's own pictures
    for (const std::string& name : names) {
        // A name listed twice is stored twice, and hand() gives out the earlier entry first.
        if (Art::ArtLibrary::hasTexture(name)) pictures_.emplace_back(name, takeTexture(art, name, pixelsPerDesignUnit, true));
    }
}

// With std::launch::deferred nothing runs until handIcon() asks, and the drawing then happens on
// that caller's thread.
void ReadyTextures::drawIcon(std::launch policy) { icon_ = std::async(policy, windowIcon); }

std::optional<TexturePixels> ReadyTextures::handIcon() {
    // get() leaves the future invalid, so this test is what makes a second call return nothing
    // instead of being undefined.
    if (!icon_.valid()) return std::nullopt;
    return icon_.get();
}

std::optional<TexturePixels> ReadyTextures::hand(std::string_view name) {
    const auto it = std::find_if(pictures_.begin(), pictures_.end(), [name](const auto& p) { return p.first == name; });
    if (it == pictures_.end()) return std::nullopt;
    // Moved out before the erase, which invalidates the iterator.
    TexturePixels px = std::move(it->second);
    pictures_.erase(it);
    return px;
}

TextureSource artTextureSource(Art::ArtLibrary& art) {
    return [&art](std::string_view name) -> std::optional<TexturePixels> {
        if (name == kWindowIconTexture) return windowIcon();
        if (!Art::ArtLibrary::hasTexture(name)) return std::nullopt;
        const Art::Texture& t = art.texture(name);
        // No owner is passed here: the pixels stay the library's.
        return TexturePixels{t.width, t.height, t.pixels};
    };
}

Audio::AudioClip clipOf(Art::Sound sound) {
    std::vector<std::int16_t>& s = sound.samples;
    bool centred = true;
    // Compares left with right, frame by frame, up to the first difference: 5 5 7 7 becomes mono 5
    // 7, while 5 5 7 9 stays stereo.
    for (std::size_t i = 0; i + 1 < s.size() && centred; i += 2) centred = s[i] == s[i + 1];
    if (!centred || s.empty()) return Audio::AudioClip::make(std::move(sound.name), std::move(s), sound.loops);
    std::vector<std::int16_t> mono(s.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = s[2 * i];
    // Swapping with an empty vector gives the stereo buffer back before the clip is made; clear()
    // would keep its capacity.
    std::vector<std::int16_t>().swap(s);
    return Audio::AudioClip::make(std::move(sound.name), std::move(mono), sound.loops, 1);
}

namespace {

class MusicStream final : public Audio::AudioClip::Stream {
public:
    explicit MusicStream(Art::SynthStream stream) : stream_(std::move(stream)) {}
    void read(std::size_t frame, std::size_t count, std::int16_t* out) override { stream_.read(frame, count, out); }
    std::size_t frames() const { return stream_.frames(); }

private:
    Art::SynthStream stream_;
};

}  // namespace

Audio::AudioClip streamedMusic() {
    auto stream = std::make_shared<MusicStream>(Art::MusicLoop::stream());
    // Read before the call below, since arguments have no fixed order of evaluation and the move
    // could empty the pointer first.
    const std::size_t frames = stream->frames();
    return Audio::AudioClip::streamed("music", frames, true, std::move(stream));
}

std::vector<Audio::AudioClip> artSounds() {
    std::vector<Audio::AudioClip> out;
    // Effect ids start at 1, so kCount itself is included.
    for (int id = 1; id <= Art::SoundEffects::kCount; ++id) out.push_back(clipOf(Art::SoundEffects::effect(id)));
    out.push_back(streamedMusic());
    return out;
}

}  // namespace Engine::Sdl
