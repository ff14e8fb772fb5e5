// libFuzzer target: any bytes as a scene description, read and, when valid,
// applied to a fresh scene. Reading must end in a description or one log
// line, never a crash, an overflow or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tavolin::Core::Utils::ScopedLogSink quiet([](Tavolin::Core::Utils::LogLevel, std::string_view) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto description = Engine::readSceneDescription(text);
    if (!description) return 0;
    Engine::Scene scene;
    Engine::applySceneDescription(scene, std::move(*description));
    scene.runFrame(0.02);
    return 0;
}
