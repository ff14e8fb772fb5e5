#pragma once
// Loads one promotion picture: from the local cache when the file is there,
// else from the network, saving the download into the cache. The user makes
// one loader per picture, listens for its two events, reads GetTexture() and
// disposes the loader.
//
// Safe forms: a file name is used only when it is a plain name (letters,
// digits, '_', '-', '.', no "..", at most 100 characters); anything else is a
// failed load and touches neither the disk nor the network. A download is
// decoded before it is cached, with limits sized to the 120-pixel square it
// is shown in (at most 512 x 512 and 2 MB; larger is refused from the header,
// before decoding, with a log line), and the cache file is written to a
// temporary and renamed, so a crash or a full disk never leaves a partial
// picture that a later run would serve.
//
// Completions are asynchronous: a cache read runs on a later frame through
// the defer hook, a download when the HTTP client delivers it. A completion
// for a loader that is gone is dropped.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/EventDispatcher.hpp"
#include "engine/services/Image.hpp"

namespace Engine {
class Http;
class Scene;
}  // namespace Engine

class UHttp : public Tavolin::Core::Events::EventDispatcher {
public:
    static constexpr std::string_view EVENT_HTTP_LOCDCOMPLTE = "http_locd_comleted";
    static constexpr std::string_view EVENT_HTTP_ERROR = "http_locd_error";
    static constexpr int image = 1;
    static constexpr std::size_t MAX_NAME_LENGTH = 100;

    using Defer = std::function<void(std::function<void()>)>;

    UHttp(Engine::Http& http, std::filesystem::path cacheDir, Defer defer);
    // A loader on the scene's services: its HTTP client, its picture cache
    // folder, and cache reads completing on a later frame of the scene.
    static std::unique_ptr<UHttp> forScene(Engine::Scene& scene);
    // The picture cache folder of the scene's services.
    static const std::filesystem::path& cacheDirOf(const Engine::Scene& scene);

    void Read(const std::string& FileName, int Type, bool check, bool isResources, const std::string& Path);
    // A promotion picture: name + ".png" from host's icon folder
    // (Constant::image_Path), through the cache as Read does.
    void ReadIcon(const std::string& name, const std::string& host);
    const Engine::Image* GetTexture() const { return texture ? &*texture : nullptr; }
    bool CheckLocalFile(const std::string& fileName);
    const std::filesystem::path& GetLocalDataPath() const { return cacheDir_; }
    bool SaveImageToLocal(const std::string& fileName, std::span<const std::uint8_t> pngData);
    void Dispose();

    static bool plainFileName(std::string_view name);

    std::optional<Engine::Image> texture;

private:
    void localRead(const std::string& fileName);
    void fail(std::string_view why);

    Engine::Http* http_;
    std::filesystem::path cacheDir_;
    Defer defer_;
};
