// The art library as the backend's supply, and the texture cache's upload:
// pictures are handed over rescaled and owned by the answer, uploaded a
// band of rows at a time without losing a pixel; sounds become mono clips
// where their sides agree, the music a streamed clip.
#include "engine/backend/sdl/ArtTextures.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "art/AppIconArt.hpp"
#include "art/ArtLibrary.hpp"
#include "art/MusicLoop.hpp"
#include "art/SoundEffects.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"

namespace {

using Engine::Audio::AudioClip;
using Engine::Sdl::TexturePixels;

// Each answer owns its pixels: two held at once both stay right, and
// what the source hands over is the library's drawing rescaled.
TEST(ArtTextures, AnswersOwnTheirRescaledPixels) {
    Art::ArtLibrary art;
    Art::ArtLibrary reference;
    const Engine::Sdl::TextureSource source = Engine::Sdl::artTextureSource(art, 1.0f);
    const std::optional<TexturePixels> field = source("field_frame");
    const std::optional<TexturePixels> ball = source("color_3");
    ASSERT_TRUE(field && ball);
    EXPECT_TRUE(field->owner && ball->owner);
    for (const auto& [name, px] : {std::pair{"field_frame", &*field}, std::pair{"color_3", &*ball}}) {
        SCOPED_TRACE(name);
        const Art::Texture expect = Art::rescaled(reference.texture(name), 1.0f);
        EXPECT_EQ(px->width, expect.width);
        EXPECT_EQ(px->height, expect.height);
        EXPECT_TRUE(std::equal(px->rgba.begin(), px->rgba.end(), expect.pixels.begin(), expect.pixels.end()));
    }
    EXPECT_FALSE(source("no_such_picture"));
}

// The window's icon is the game's icon at the window's size, from either
// source (at the library's scale or at the window's).
TEST(ArtTextures, TheWindowIconIsTheGamesIcon) {
    Art::ArtLibrary art;
    const Art::Texture expect = Art::AppIconArt::icon(Art::AppIconArt::kWindowPixels);
    for (const Engine::Sdl::TextureSource& source :
         {Engine::Sdl::artTextureSource(art), Engine::Sdl::artTextureSource(art, 1.0f)}) {
        const std::optional<TexturePixels> icon = source(Engine::Sdl::kWindowIconTexture);
        ASSERT_TRUE(icon && icon->owner);
        EXPECT_EQ(icon->width, Art::AppIconArt::kWindowPixels);
        EXPECT_EQ(icon->height, Art::AppIconArt::kWindowPixels);
        EXPECT_TRUE(std::equal(icon->rgba.begin(), icon->rgba.end(), expect.pixels.begin(), expect.pixels.end()));
    }
}

// Rows of one colour each (red rising, blue falling, green by column), in
// a texture of several upload bands, read back from a software renderer.
TEST(ArtTextures, UploadsInBandsKeepEveryPixel) {
    const int w = 64, h = 1100;  // 256 rows to a band at this width
    auto rgba = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(w * h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &(*rgba)[static_cast<std::size_t>(y * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(y);
            p[1] = static_cast<std::uint8_t>(x * 4);
            p[2] = static_cast<std::uint8_t>(255 - y / 5);
            p[3] = 255;
        }
    }
    std::weak_ptr<std::vector<std::uint8_t>> handedOver = rgba;
    Engine::Sdl::TextureCache cache([&rgba](std::string_view) -> std::optional<TexturePixels> {
        if (!rgba) return std::nullopt;
        TexturePixels px{w, h, *rgba, rgba};
        rgba.reset();  // the answer holds the only reference now
        return px;
    });
    Engine::Sdl::SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target);
    Engine::Sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer);
    cache.setRenderer(renderer.get());
    const Engine::Sdl::TextureCache::Entry* e = cache.get("rows");
    ASSERT_TRUE(e && e->texture);
    EXPECT_TRUE(e->opaque);
    EXPECT_TRUE(handedOver.expired()) << "the pixels are freed once uploaded";
    SDL_SetTextureBlendMode(e->texture.get(), SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_RenderCopy(renderer.get(), e->texture.get(), nullptr, nullptr), 0);
    SDL_RenderPresent(renderer.get());
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(target->pixels) + y * target->pitch);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t expect = 0xff000000u | (static_cast<std::uint32_t>(y & 0xff) << 16) |
                                         (static_cast<std::uint32_t>(x * 4) << 8) | static_cast<std::uint32_t>(255 - y / 5);
            wrong += row[x] != expect;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Effects that stay in the middle keep one side only; the others, and the
// music, stay stereo; the streamed music plays the music's samples.
TEST(ArtTextures, SoundsBecomeMonoWhereTheirSidesAgreeAndTheMusicStreams) {
    for (int id = 1; id <= Art::SoundEffects::kCount; ++id) {
        const Art::Sound s = Art::SoundEffects::effect(id);
        SCOPED_TRACE(s.name);
        bool centred = true;
        for (std::size_t i = 0; i < s.samples.size(); i += 2) centred = centred && s.samples[i] == s.samples[i + 1];
        const AudioClip clip = Engine::Sdl::clipOf(s);
        EXPECT_EQ(clip.name(), s.name);
        EXPECT_EQ(clip.frames(), s.frames());
        EXPECT_EQ(clip.channels(), centred ? 1 : 2);
        for (std::size_t f = 0; f < clip.frames(); f += 97) {
            ASSERT_EQ(clip.samples()[f * static_cast<std::size_t>(clip.channels())], s.samples[2 * f]);
        }
    }
    EXPECT_EQ(Engine::Sdl::clipOf(Art::SoundEffects::effect(5)).channels(), 1) << "the shot is centred";

    const Art::Sound music = Art::MusicLoop::music();
    const AudioClip streamed = Engine::Sdl::streamedMusic();
    EXPECT_EQ(streamed.name(), "music");
    EXPECT_TRUE(streamed.loops());
    ASSERT_EQ(streamed.frames(), music.frames());
    ASSERT_NE(streamed.stream(), nullptr);
    std::vector<std::int16_t> part(2 * 3000);
    streamed.stream()->read(400000, 3000, part.data());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), music.samples.begin() + 2 * 400000));
}

}  // namespace
