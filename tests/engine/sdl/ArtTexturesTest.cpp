// The art library as the backend's supply, and the texture cache's upload:
// pictures are handed over rescaled and owned by the answer, uploaded a
// band of rows at a time without losing a pixel, or made ready for it
// ahead and uploaded the same; sounds become mono clips
// where their sides agree, the music a streamed clip.
#include "engine/backend/sdl/ArtTextures.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <string>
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

// Pictures taken ahead and made ready for upload (on the start-up's
// worker) upload exactly as the same pictures taken when first drawn: the
// same pixels, the same opaque flag and shown part, for opaque pictures,
// pictures with transparent margins and soft edges. Each is handed out
// once; asked again (a device reset), the library draws it anew. The icon
// drawn ahead is the icon.
TEST(ArtTextures, PicturesMadeReadyAheadUploadAsTheSamePictures) {
    const std::vector<std::string> names{"background", "bottom_bar", "button_wide_red", "color_3", "logo", "font2"};
    Art::ArtLibrary plainArt, readyArt;
    auto ready = std::make_shared<Engine::Sdl::ReadyTextures>();
    ready->drawIcon(std::launch::async);
    ready->take(readyArt, names, 1.0f);
    ASSERT_FALSE(ready->empty());
    const Engine::Sdl::TextureSource readySource = Engine::Sdl::artTextureSource(readyArt, 1.0f, ready);
    Engine::Sdl::TextureCache plain(Engine::Sdl::artTextureSource(plainArt, 1.0f));
    Engine::Sdl::TextureCache made(readySource);

    // One target big enough for every picture; each is copied unblended
    // into its corner and read back.
    Engine::Sdl::SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target);
    Engine::Sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer);
    plain.setRenderer(renderer.get());
    made.setRenderer(renderer.get());
    auto pixelsOf = [&](const Engine::Sdl::TextureCache::Entry& e) {
        SDL_SetRenderDrawColor(renderer.get(), 1, 2, 3, 4);
        SDL_RenderClear(renderer.get());
        SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_NONE);
        const SDL_Rect to{0, 0, e.width, e.height};
        EXPECT_EQ(SDL_RenderCopy(renderer.get(), e.texture.get(), nullptr, &to), 0);
        SDL_RenderPresent(renderer.get());
        std::vector<std::uint32_t> out;
        for (int y = 0; y < e.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(target->pixels) + y * target->pitch);
            out.insert(out.end(), row, row + e.width);
        }
        return out;
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Engine::Sdl::TextureCache::Entry* a = plain.get(name);
        const Engine::Sdl::TextureCache::Entry* b = made.get(name);
        ASSERT_TRUE(a && a->texture && b && b->texture);
        ASSERT_LE(a->width, 1024);
        ASSERT_LE(a->height, 1024);
        EXPECT_EQ(b->width, a->width);
        EXPECT_EQ(b->height, a->height);
        EXPECT_EQ(b->opaque, a->opaque);
        EXPECT_TRUE(SDL_RectEquals(&b->content, &a->content));
        EXPECT_TRUE(pixelsOf(*a) == pixelsOf(*b));
        EXPECT_FALSE(ready->hand(name)) << "handed out once";
    }
    EXPECT_TRUE(ready->empty());
    EXPECT_TRUE(plain.get("background")->opaque);
    EXPECT_FALSE(plain.get("color_3")->opaque);

    // Asked again after a reset: drawn again by the library, the same.
    made.invalidate();
    plain.invalidate();
    const Engine::Sdl::TextureCache::Entry* again = made.get("button_wide_red");
    ASSERT_TRUE(again && again->texture);
    EXPECT_TRUE(pixelsOf(*again) == pixelsOf(*plain.get("button_wide_red")));

    const Art::Texture icon = Art::AppIconArt::icon(Art::AppIconArt::kWindowPixels);
    for (int ask = 0; ask < 2; ++ask) {  // the one drawn ahead, then one drawn when asked
        const std::optional<TexturePixels> px = readySource(Engine::Sdl::kWindowIconTexture);
        ASSERT_TRUE(px && px->owner);
        EXPECT_FALSE(px->ready);
        EXPECT_TRUE(std::equal(px->rgba.begin(), px->rgba.end(), icon.pixels.begin(), icon.pixels.end()));
    }
}

// Made ready in place: the bytes become ARGB8888 words; a picture that
// shows nothing has an empty shown part; too few bytes are left alone.
TEST(ArtTextures, ReadyForUploadConvertsInPlaceAndFindsTheShownPart) {
    // 3 x 2: a red and a half-transparent green pixel in the middle column
    // of the top row, the rest clear.
    std::vector<std::uint8_t> px(3 * 2 * 4, 0);
    const std::uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 200, 0, 128};
    std::copy(red, red + 4, px.begin() + 4);
    std::copy(green, green + 4, px.begin() + 8);
    const std::optional<TexturePixels::Ready> r = Engine::Sdl::readyForUpload(px, 3, 2);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->opaque);
    EXPECT_EQ(std::vector<int>({r->x, r->y, r->width, r->height}), std::vector<int>({1, 0, 2, 1}));
    std::uint32_t words[2];
    std::memcpy(words, px.data() + 4, sizeof words);
    EXPECT_EQ(words[0], 0xffff0000u);
    EXPECT_EQ(words[1], 0x8000c800u);

    std::vector<std::uint8_t> clear(4 * 4 * 4, 0);
    const std::optional<TexturePixels::Ready> none = Engine::Sdl::readyForUpload(clear, 4, 4);
    ASSERT_TRUE(none);
    EXPECT_EQ(std::vector<int>({none->width, none->height}), std::vector<int>({0, 0}));

    std::vector<std::uint8_t> opaque(2 * 2 * 4, 255);
    const std::optional<TexturePixels::Ready> full = Engine::Sdl::readyForUpload(opaque, 2, 2);
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->opaque);
    EXPECT_EQ(std::vector<int>({full->x, full->y, full->width, full->height}), std::vector<int>({0, 0, 2, 2}));

    std::vector<std::uint8_t> few{1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(Engine::Sdl::readyForUpload(few, 2, 1));
    EXPECT_EQ(few, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(Engine::Sdl::readyForUpload(few, 0, 1));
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
