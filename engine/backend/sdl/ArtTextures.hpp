#pragma once
// The art library as the SDL backend's picture and sound supply.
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
