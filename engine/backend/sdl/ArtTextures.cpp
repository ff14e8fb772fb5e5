#include "engine/backend/sdl/ArtTextures.hpp"

#include "art/ArtLibrary.hpp"

namespace Engine::Sdl {

TextureSource artTextureSource(Art::ArtLibrary& art) {
    return [&art](std::string_view name) -> std::optional<TexturePixels> {
        if (!Art::ArtLibrary::hasTexture(name)) return std::nullopt;
        const Art::Texture& t = art.texture(name);
        return TexturePixels{t.width, t.height, t.pixels};
    };
}

void addArtSounds(Art::ArtLibrary& art, Audio::AudioClipLibrary& clips) {
    for (const std::string& name : Art::ArtLibrary::soundNames()) {
        const Art::Sound& s = art.sound(name);
        clips.add(Audio::AudioClip::make(name, s.samples, s.loops));
    }
}

}  // namespace Engine::Sdl
