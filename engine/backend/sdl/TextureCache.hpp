#pragma once
// The renderer's copies of the textures, by name: uploaded from the texture
// source the first time a name is drawn (RGBA, alpha blending, linear
// filtering), then reused every frame.
//
// A name the source does not know, or pixels that cannot be uploaded, give
// a remembered empty entry: it draws as nothing and is logged once, not
// every frame. After a render-target or device reset the uploaded textures
// are invalid; invalidate() drops them and the next draw uploads them again.
//
// Pictures made at run time (put) are kept here, copied, and served under
// their name before the source is asked, so they survive invalidate() too.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureSource.hpp"
#include "engine/services/Image.hpp"

namespace Engine::Sdl {

class TextureCache {
public:
    struct Entry {
        TexturePtr texture;  // null: draws as nothing
        int width = 0;
        int height = 0;
        bool opaque = false;  // every pixel fully covered: can be copied without blending
        // The pixels that are not fully transparent, as the smallest
        // rectangle holding them (empty for a picture that shows nothing).
        SDL_Rect content{};
    };

    explicit TextureCache(TextureSource source) : source_(std::move(source)) {}

    // The renderer the textures belong to; changing it drops them all.
    void setRenderer(SDL_Renderer* renderer);
    // The entry of name, uploading it on first use. Null without a renderer.
    const Entry* get(std::string_view name);
    // Drops every uploaded texture (they are made again on next use); names
    // known to be missing stay missing without a new log line.
    void invalidate();
    // Serves picture under name from now on, in place of what the name
    // showed before (an uploaded texture of that name is dropped).
    void put(std::string_view name, const Image& picture);

    // Textures uploaded so far, again after invalidate() included.
    std::size_t uploads() const { return uploads_; }
    // Moves on whenever an entry handed out before may have been dropped
    // (another renderer, invalidate(), put()): a texture pointer kept from
    // before may then be gone, or name another picture.
    std::size_t drops() const { return drops_; }
    std::size_t loaded() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    Entry load(std::string_view name);

    TextureSource source_;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
    std::unordered_map<std::string, Image, Hash, std::equal_to<>> runtime_;
    std::size_t uploads_ = 0;
    std::size_t drops_ = 0;
};

}  // namespace Engine::Sdl
