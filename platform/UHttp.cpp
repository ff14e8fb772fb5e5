#include "platform/UHttp.hpp"

#include "core/Log.hpp"
#include "data/Constant.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/Http.hpp"

using Tavolin::Core::Utils::Log;

namespace {

// A promotion picture is shown in a square of about 120 pixels. Anything much
// larger only costs decoding and re-encoding time on the main thread (a
// 4096 x 4096 picture of 72 KB took over a second), so the header's size is
// checked against a limit with room for a sharp picture on a dense screen,
// and a larger one is refused before a pixel of it is decoded.
constexpr Engine::ImageLimits kPictureLimits{
    .maxFileBytes = 2u << 20,
    .maxWidth = 512,
    .maxHeight = 512,
    .maxPixels = 512u * 512u,
};

}  // namespace

std::unique_ptr<UHttp> UHttp::forScene(Engine::Scene& scene) {
    // A completion must never run inside the call that asked for it (the
    // caller has not stored its loader yet): cache reads wait one frame.
    return std::make_unique<UHttp>(scene.services().http, cacheDirOf(scene),
                                   [&scene](std::function<void()> f) { scene.wait(0, std::move(f)); });
}

const std::filesystem::path& UHttp::cacheDirOf(const Engine::Scene& scene) { return scene.services().files.cacheDir(); }

UHttp::UHttp(Engine::Http& http, std::filesystem::path cacheDir, Defer defer)
    : http_(&http), cacheDir_(std::move(cacheDir)), defer_(std::move(defer)) {}

bool UHttp::plainFileName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

void UHttp::fail(std::string_view why) {
    Log::warning("picture load failed: " + std::string(why));
    dispatch(EVENT_HTTP_ERROR);
}

bool UHttp::CheckLocalFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_directory(cacheDir_, ec)) {
        Engine::Files::ensureDirectory(cacheDir_);
        return false;
    }
    return plainFileName(fileName) && std::filesystem::is_regular_file(cacheDir_ / fileName, ec);
}

bool UHttp::SaveImageToLocal(const std::string& fileName, std::span<const std::uint8_t> pngData) {
    if (!plainFileName(fileName) || !Engine::Files::ensureDirectory(cacheDir_)) return false;
    return Engine::Files::writeAtomic(cacheDir_ / fileName, pngData);
}

void UHttp::ReadIcon(const std::string& name, const std::string& host) {
    Read(name + ".png", image, true, false, host + std::string(Constant::image_Path));
}

void UHttp::Read(const std::string& FileName, int Type, bool /*check*/, bool /*isResources*/, const std::string& Path) {
    const Handle<UHttp> self(this);
    if (Type != image || !plainFileName(FileName)) {
        // Report on a later frame like every other outcome, so the caller's
        // listeners are in place whatever order it set things up in.
        defer_([self] {
            if (UHttp* u = self.get()) u->fail("not a plain picture name");
        });
        return;
    }
    if (CheckLocalFile(FileName)) {
        defer_([self, FileName] {
            if (UHttp* u = self.get()) u->localRead(FileName);
        });
        return;
    }
    http_->download(Path + FileName, Handle<Object>(this), [this, FileName](const Engine::HttpBytesResult& r) {
        if (!r.ok() || r.status != 200 || r.bytes.empty()) {
            fail("download of " + FileName + " did not complete (" + (r.ok() ? "status " + std::to_string(r.status) : r.error) + ")");
            return;
        }
        auto picture = Engine::Image::decodePng(r.bytes, kPictureLimits, FileName);
        if (!picture) {
            fail("download of " + FileName + " is not a picture we can read");
            return;
        }
        if (auto png = picture->encodePng()) SaveImageToLocal(FileName, *png);
        texture = std::move(picture);
        dispatch(EVENT_HTTP_LOCDCOMPLTE);
    });
}

void UHttp::localRead(const std::string& fileName) {
    const auto bytes = Engine::Files::readFile(cacheDir_ / fileName, kPictureLimits.maxFileBytes);
    if (!bytes) {
        fail("cached " + fileName + " cannot be read");
        return;
    }
    auto picture = Engine::Image::decodePng(*bytes, kPictureLimits, fileName);
    if (!picture) {
        fail("cached " + fileName + " is not a picture we can read");
        return;
    }
    texture = std::move(picture);
    dispatch(EVENT_HTTP_LOCDCOMPLTE);
}

void UHttp::Dispose() {
    texture.reset();
    EventDispatcher::Dispose();
}
