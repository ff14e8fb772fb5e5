#pragma once
// Owning handles for SDL objects: each frees its object with the matching
// SDL call, so no SDL resource is ever owned by a raw pointer.
//
// Internal to the SDL backend: only engine/backend/sdl/ (and its tests)
// include SDL headers.
#include <SDL.h>

#include <memory>

namespace Engine::Sdl {

struct WindowDeleter {
    void operator()(SDL_Window* w) const noexcept { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const noexcept { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const noexcept { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// One SDL subsystem held for the lifetime of this object. SDL counts
// initialisations per subsystem, so independent holders (the window, the
// mixer, a test) nest without tearing each other's subsystem down.
class Subsystem {
public:
    explicit Subsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
    ~Subsystem() {
        if (flags_ != 0) SDL_QuitSubSystem(flags_);
    }
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    bool ok() const { return flags_ != 0; }

private:
    Uint32 flags_;
};

}  // namespace Engine::Sdl
