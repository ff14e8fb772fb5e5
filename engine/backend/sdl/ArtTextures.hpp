#pragma once
// The art library as the SDL backend's picture and sound supply.
#include "engine/audio/AudioClip.hpp"
#include "engine/backend/sdl/TextureSource.hpp"

namespace Art {
class ArtLibrary;
}

namespace Engine::Sdl {

// Textures by name from the art library, which must outlive the source. A
// name the library does not draw gives nothing (the backend then draws
// nothing for it and logs it once), not the library's transparent stand-in.
TextureSource artTextureSource(Art::ArtLibrary& art);
// The same, with every texture first brought to pixelsPerDesignUnit (area-
// averaged when smaller, bilinear when larger): the software renderer then
// copies pictures one to one instead of filtering them every frame, and the
// bubbles take a ninth of the memory. A value of 0 or less keeps the art's
// own resolution.
TextureSource artTextureSource(Art::ArtLibrary& art, float pixelsPerDesignUnit);

// Every sound of the art library (the 13 effects and the music) into clips,
// under their names. Copies the samples once, at start-up, and lets the
// library drop its own copy.
void addArtSounds(Art::ArtLibrary& art, Audio::AudioClipLibrary& clips);

}  // namespace Engine::Sdl
