#pragma once
// The art library as the SDL backend's picture and sound supply.
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/backend/sdl/TextureSource.hpp"

namespace Art {
class ArtLibrary;
struct Sound;
}

namespace Engine::Sdl {

// Textures by name from the art library, which must outlive the source. A
// name the library does not draw gives nothing (the backend then draws
// nothing for it and logs it once), not the library's transparent stand-in.
// kWindowIconTexture gives the game's icon (Art::AppIconArt) at the
// window's size.
TextureSource artTextureSource(Art::ArtLibrary& art);
// The same, with every texture first brought to pixelsPerDesignUnit (area-
// averaged when smaller, bilinear when larger: Art::rescaled): the software
// renderer then copies pictures one to one instead of filtering them every
// frame, and the bubbles take a ninth of the memory. Each texture is taken
// from the library, not copied; a library made at the same scale
// (ArtOptions::pixelsPerDesignUnit) hands its pictures over as they are. A
// value of 0 or less keeps the art's own resolution.
TextureSource artTextureSource(Art::ArtLibrary& art, float pixelsPerDesignUnit);

// Pictures taken from the library ahead of their upload, each already made
// ready for it (readyForUpload): what a start-up worker prepares while the
// window opens, so the first frame only copies them.
class ReadyTextures {
public:
    // Takes each named texture from the library (as artTextureSource(art,
    // pixelsPerDesignUnit) would when asked) and makes it ready; names that
    // are not textures (sounds) are skipped. On the calling thread: nothing
    // else may use the library meanwhile.
    void take(Art::ArtLibrary& art, const std::vector<std::string>& names, float pixelsPerDesignUnit);
    // The picture of name, handed out once (then forgotten); nothing for a
    // name not taken, or handed out already.
    std::optional<TexturePixels> hand(std::string_view name);
    bool empty() const { return pictures_.empty(); }

    // Starts drawing the window's icon (kWindowIconTexture) as policy says
    // (std::launch::async: on a thread of its own, while the window system
    // starts), to be handed out once in place of drawing it when asked.
    void drawIcon(std::launch policy);
    // The icon drawIcon() started, waited for; nothing when none was
    // started or it was handed out already.
    std::optional<TexturePixels> handIcon();

private:
    std::vector<std::pair<std::string, TexturePixels>> pictures_;
    std::future<TexturePixels> icon_;
};

// artTextureSource(art, pixelsPerDesignUnit), which first hands out what
// `ready` holds (shared with whoever filled it). The source reads `ready`
// only when asked for a texture other than the window's icon: it must be
// filled by then, and not touched by another thread from then on. The
// icon comes from ready->handIcon() when one was started.
TextureSource artTextureSource(Art::ArtLibrary& art, float pixelsPerDesignUnit, std::shared_ptr<ReadyTextures> ready);

// The clip of a synthesised sound, taking its samples: mono when its two
// sides are the same throughout (the effects that stay in the middle), so
// it holds half the samples and plays the same.
Audio::AudioClip clipOf(Art::Sound sound);
// The music as a streamed clip (Art::MusicLoop::stream): the same samples,
// made as they are played, in a few hundred kilobytes instead of 2.8 MB.
// Making it takes about as long as making the music whole (it is mixed
// once for its loudest sample): a worker's job at start-up.
Audio::AudioClip streamedMusic();

// Every sound of the game as clips under their names: the 13 effects by id
// (mono where both sides are the same), then the music, streamed. Pure
// computation, safe on a worker thread.
std::vector<Audio::AudioClip> artSounds();

}  // namespace Engine::Sdl
