/*
 * Turns names into textures and sounds, making each on first request and holding it in a map until
 * it is released or taken. Single requests go through texture and sound, while prepare makes many
 * at once. Its workers share a job counter and write to separate slots, and only the calling
 * thread touches the maps, before the workers start and after they are joined. The shared font is
 * opened lazily and without a lock, so prepare opens it before starting threads whenever a picture
 * needs letters.
 */
#include "art/ArtLibrary.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "art/BubbleArt.hpp"
#include "art/ButtonArt.hpp"
#include "art/CaptionArt.hpp"
#include "art/DigitArt.hpp"
#include "art/FreeTypeFont.hpp"
#include "art/GlyphFont.hpp"
#include "art/IconArt.hpp"
#include "art/LauncherArt.hpp"
#include "art/MusicLoop.hpp"
#include "art/PanelArt.hpp"
#include "art/TextureFile.hpp"
#include "art/SoundEffects.hpp"
#include "core/Log.hpp"

namespace Art {

using Tavolin::Core::Utils::Log;

namespace {

// Picks the drawing code by name. The glyphs argument is a callable, so a font is opened only in
// the branches that call it. Every name not matched earlier falls through to PanelArt, so callers
// check hasTexture first.
template <class Glyphs>
Texture drawTexture(std::string_view name, Glyphs&& glyphs) {
    for (int i = 0; i < BubbleArt::kColors; ++i) {
        if (BubbleArt::styles()[static_cast<std::size_t>(i)].name == name) return BubbleArt::bubble(i);
    }
    if (name == "empty") return BubbleArt::emptyBall();
    if (name == "font1") return GlyphFont::font1(glyphs());
    if (name == "font2") return GlyphFont::font2(glyphs());
    if (name == "launcher") return LauncherArt::launcher();
    if (name == "aim_dot") return LauncherArt::aimDot();
    for (const DigitArt::SetInfo& set : DigitArt::sets()) {
        if (set.name == name) return DigitArt::digits(name, glyphs());
    }
    if (name.starts_with("button_")) return ButtonArt::button(name);
    if (name.starts_with("icon_")) return IconArt::icon(name);
    if (name == "logo" || name.starts_with("caption_")) return CaptionArt::caption(name, glyphs());
    return PanelArt::panel(name);
}

// Drawn, then at the library's scale (the drawing is dropped here, on the
// thread that made it).
template <class Glyphs>
Texture makeTexture(std::string_view name, Glyphs&& glyphs, float pixelsPerDesignUnit) {
    return rescaled(drawTexture(name, std::forward<Glyphs>(glyphs)), pixelsPerDesignUnit);
}

// Whether drawing the texture needs letters.
bool needsFont(std::string_view name) {
    // Must cover every name for which drawTexture calls glyphs(). With a name left out, prepare
    // could skip opening the font and a worker would then dereference a null glyphs_.
    return name == "font1" || name == "font2" || name == "logo" || name.starts_with("caption_") || name == "ScoreNum" ||
           name == "PopNum" || name == "LevelNum";
}

const Texture& missingTexture() {
    // One shared instance that lives as long as the program, so the reference returned for an
    // unknown name cannot dangle.
    static const Texture kMissing = [] {
        Texture t;
        t.name = "missing";
        t.width = t.height = 1;
        t.pixels = {0, 0, 0, 0};
        t.designWidth = t.designHeight = 1;
        t.frames = {{0, 0, 1, 1}};
        return t;
    }();
    return kMissing;
}

const Sound& silentSound() {
    static const Sound kSilent{"silence", 0, false, {}};
    return kSilent;
}

}  // namespace

ArtLibrary::ArtLibrary(ArtOptions options)
    : fontPath_(std::move(options.fontPath)),
      pixelsPerDesignUnit_(options.pixelsPerDesignUnit),
      letteredDir_(std::move(options.letteredDir)) {}
ArtLibrary::~ArtLibrary() = default;

const std::vector<std::string>& ArtLibrary::textureNames() {
    // Built once; the initialisation of a local static is thread-safe, which matters because the
    // workers of prepare call hasTexture.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> n;
        for (const BubbleArt::Style& s : BubbleArt::styles()) n.emplace_back(s.name);
        n.emplace_back("empty");
        for (const DigitArt::SetInfo& set : DigitArt::sets()) n.emplace_back(set.name);
        n.emplace_back("font1");
        n.emplace_back("font2");
        for (std::string& b : ButtonArt::names()) n.push_back(std::move(b));
        for (std::string_view icon : IconArt::names()) n.push_back("icon_" + std::string(icon));
        n.emplace_back("icon_sound_off");
        for (std::string& p : PanelArt::names()) n.push_back(std::move(p));
        n.emplace_back("launcher");
        n.emplace_back("aim_dot");
        for (std::string& c : CaptionArt::names()) n.push_back(std::move(c));
        return n;
    }();
    return kNames;
}

bool ArtLibrary::hasTexture(std::string_view name) {
    const auto& names = textureNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool ArtLibrary::hasLetters(std::string_view name) { return hasTexture(name) && needsFont(name); }

const GlyphSource& ArtLibrary::glyphs() {
    // Not guarded against concurrent calls: while workers run, the font must already be open or
    // not be needed.
    if (!glyphs_) glyphs_ = openGlyphSource(fontPath_);
    return *glyphs_;
}

const Texture& ArtLibrary::texture(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) return *it->second;
    if (!hasTexture(name)) {
        // The emplace succeeds only the first time a name is seen, so a picture requested every
        // frame does not fill the log.
        if (reported_.emplace(std::string(name), true).second) {
            Log::error("art: no texture named \"" + std::string(name) + "\"; drawing nothing in its place");
        }
        return missingTexture();
    }
    std::unique_ptr<Texture> made;
    // A ready-made picture is tried first; when it cannot be read, made stays null and the picture
    // is drawn below.
    if (!letteredDir_.empty() && needsFont(name)) {
        if (std::optional<Texture> drawn = readTextureFile(textureFilePath(letteredDir_, name))) {
            made = std::make_unique<Texture>(std::move(*drawn));
        }
    }
    if (!made) {
        // The lambda names its return type because a plain auto would return the GlyphSource by
        // value instead of a reference to the shared one.
        made = std::make_unique<Texture>(
            makeTexture(name, [this]() -> const GlyphSource& { return glyphs(); }, pixelsPerDesignUnit_));
    }
    ++drawn_;
    // Refers to the texture on the heap, not to the pointer, so it stays valid when the pointer
    // moves into the map and when the map grows later.
    const Texture& ref = *made;
    textures_.emplace(std::string(name), std::move(made));
    return ref;
}

const Sound& ArtLibrary::sound(int id) {
    if (id < 1 || id > SoundEffects::kCount) {
        Log::error("art: no sound with id " + std::to_string(id) + "; playing silence");
        return silentSound();
    }
    // Ids count from 1 and the array from 0, so id 1 takes entry 0.
    return sound(SoundEffects::names()[static_cast<std::size_t>(id - 1)]);
}

const Sound& ArtLibrary::sound(std::string_view name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return *it->second;
    const int id = SoundEffects::idOf(name);
    // An id of 0 stands both for an unknown name and for "music", which has no number. Past this
    // test, 0 can only mean the music.
    if (id == 0 && name != "music") {
        Log::error("art: no sound named \"" + std::string(name) + "\"; playing silence");
        return silentSound();
    }
    auto made = std::make_unique<Sound>(id == 0 ? MusicLoop::music() : SoundEffects::effect(id));
    const Sound& ref = *made;
    sounds_.emplace(std::string(name), std::move(made));
    return ref;
}

const Sound& ArtLibrary::music() { return sound("music"); }

const std::vector<std::string>& ArtLibrary::soundNames() {
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> n(SoundEffects::names().begin(), SoundEffects::names().end());
        n.emplace_back("music");
        return n;
    }();
    return kNames;
}

void ArtLibrary::prepare(const std::vector<std::string>& names, unsigned threads) {
    // What is still to make, checked here on the calling thread.
    std::vector<std::string> todo;
    for (const std::string& name : names) {
        const bool known = hasTexture(name) || name == "music" || SoundEffects::idOf(name) != 0;
        if (!known) {
            Log::error("art: nothing named \"" + name + "\" to prepare");
            continue;
        }
        if (textures_.count(name) == 0 && sounds_.count(name) == 0 && std::find(todo.begin(), todo.end(), name) == todo.end()) {
            todo.push_back(name);
        }
    }
    // Pictures with letters drawn beforehand are only read.
    if (!letteredDir_.empty()) {
        // The predicate does the work as well: texture() stores the picture in the map, and
        // returning true drops it from the jobs. This runs before any worker exists, as texture()
        // changes the maps.
        std::erase_if(todo, [this](const std::string& n) {
            if (!hasTexture(n) || !needsFont(n)) return false;
            texture(n);
            return true;
        });
    }
    if (todo.empty()) return;
    // The longest jobs first: sounds (the music above all), then pictures
    // with letters.
    std::stable_partition(todo.begin(), todo.end(), [](const std::string& n) { return !hasTexture(n) || needsFont(n); });
    // The second pass puts sounds ahead of the lettered pictures the first pass brought forward.
    // For example, color_1, font1, music becomes font1, music, color_1 and then music, font1,
    // color_1.
    std::stable_partition(todo.begin(), todo.end(), [](const std::string& n) { return !hasTexture(n); });
    // The font is opened here first, so a missing file is reported once.
    const bool anyLetters = std::any_of(todo.begin(), todo.end(), [](const std::string& n) { return hasTexture(n) && needsFont(n); });
    // The short circuit keeps the font closed when no job needs letters; otherwise glyphs() opens
    // it here, before the workers may refer to glyphs_.
    const bool builtInFont = !anyLetters || glyphs().builtIn();
    // The core count may be reported as 0, which the clamp raises to 1. The next line avoids
    // starting more threads than there are jobs.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    threads = std::min<unsigned>(threads, static_cast<unsigned>(todo.size()));

    // One slot per job, sized up front: each worker writes only to the index it drew from the
    // counter, so the slots need no lock.
    std::vector<std::unique_ptr<Texture>> madeTextures(todo.size());
    std::vector<std::unique_ptr<Sound>> madeSounds(todo.size());
    std::atomic<std::size_t> next{0};
    const std::string fontPath = fontPathFor(fontPath_);
    auto work = [&](bool callingThread) {
        // A FreeType face serves one thread at a time: other threads open
        // their own, silently (the log is the calling thread's); one that
        // cannot leaves its letters to the calling thread.
        std::unique_ptr<GlyphSource> own;
        // Remembers a failed open, so a worker tries the font file only once.
        bool ownFailed = false;
        auto font = [&]() -> const GlyphSource& {
            if (builtInFont || callingThread) return *glyphs_;  // the stroke font holds no state
            if (!own && !ownFailed) {
                own = FreeTypeFont::open(fontPath, false);
                ownFailed = !own;
            }
            return own ? *own : *glyphs_;
        };
        // Each increment hands out an index once across all threads. A thread stops when its index
        // is past the end, so quicker threads take more jobs.
        for (std::size_t i = next++; i < todo.size(); i = next++) {
            const std::string& name = todo[i];
            if (hasTexture(name)) {
                // Tries the worker's own font before drawing. On failure the slot stays empty as a
                // mark for the loop after the join, and the worker goes on to jobs without
                // letters.
                if (!callingThread && !builtInFont && needsFont(name)) {
                    font();
                    if (ownFailed) continue;
                }
                madeTextures[i] = std::make_unique<Texture>(makeTexture(name, font, pixelsPerDesignUnit_));
            } else {
                const int id = SoundEffects::idOf(name);
                madeSounds[i] = std::make_unique<Sound>(id == 0 ? MusicLoop::music() : SoundEffects::effect(id));
            }
        }
    };
#ifdef __EMSCRIPTEN__
    // The browser build has no threads (nor std::jthread): this one draws all.
    work(true);
#else
    {
        // The pool is declared inside this block so that its destructor joins the threads before
        // the slots are read. The calling thread works too, so a count of 4 starts three more.
        std::vector<std::jthread> pool;
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, false);
        work(true);
    }  // joins
#endif
    for (std::size_t i = 0; i < todo.size(); ++i) {
        // Both slots empty means a worker left this lettered picture for want of a font; it is
        // drawn here with the shared one.
        if (!madeTextures[i] && !madeSounds[i]) {
            madeTextures[i] = std::make_unique<Texture>(
                makeTexture(todo[i], [this]() -> const GlyphSource& { return glyphs(); }, pixelsPerDesignUnit_));
        }
        if (madeTextures[i]) {
            textures_.emplace(todo[i], std::move(madeTextures[i]));
            ++drawn_;
        }
        if (madeSounds[i]) sounds_.emplace(todo[i], std::move(madeSounds[i]));
    }
}

std::string ArtLibrary::fontFile() const { return fontPathFor(fontPath_); }

// Looks only at what is held, so a null can also mean a valid name that was not requested yet.
const Texture* ArtLibrary::made(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

bool ArtLibrary::adopt(Texture texture) {
    if (!hasTexture(texture.name)) return false;
    // The name is copied before the texture is moved from. Assigning to the map entry replaces a
    // texture already held under that name, which ends references to the old one.
    std::string name = texture.name;
    textures_[name] = std::make_unique<Texture>(std::move(texture));
    return true;
}

std::vector<float> ArtLibrary::glyphWidths(std::string_view font) {
    // A sheet already held answers without a font. With a folder of ready-made pictures the sheet
    // is fetched through texture(), so the widths match the sheet that will be shown; otherwise
    // they are computed from the letters alone.
    if (auto it = textures_.find(font); it != textures_.end()) return it->second->glyphWidths;
    if (!letteredDir_.empty() && (font == "font1" || font == "font2")) return texture(font).glyphWidths;
    return GlyphFont::widths(font, glyphs());
}

Texture ArtLibrary::take(std::string_view name) {
    texture(name);
    auto it = textures_.find(name);
    if (it == textures_.end()) return missingTexture();
    Texture t = std::move(*it->second);
    textures_.erase(it);
    return t;
}

void ArtLibrary::release(std::string_view name) {
    // Erasing destroys the object, so references from texture() or sound() must no longer be in
    // use. A name that is not held is ignored.
    if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it);
    if (auto it = sounds_.find(name); it != sounds_.end()) sounds_.erase(it);
}

}  // namespace Art
