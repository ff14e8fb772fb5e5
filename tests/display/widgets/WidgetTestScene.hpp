#pragma once
// A headless scene for the widget tests: nodes made by hand, frames of a
// fixed 0.03 s (more than the default 0.02 s enter-frame interval, so every
// frame after the first one brings exactly one "enterframe"), a pointer at
// the design centre, and a log recorder.
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.hpp"
#include "core/Log.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"

namespace WidgetTest {

inline constexpr double kFrame = 0.03;

struct LogLines {
    std::vector<std::string> lines;
    Tavolin::Core::Utils::ScopedLogSink sink{
        [this](Tavolin::Core::Utils::LogLevel, std::string_view text) { lines.emplace_back(text); }};
    int count(std::string_view text) const {
        int n = 0;
        for (const auto& l : lines) n += l == text;
        return n;
    }
};

struct TestScene {
    Engine::Scene scene;

    Engine::Node& node(std::string_view name, Engine::Node* parent = nullptr) { return scene.createNode(name, parent); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(kFrame);
    }
    // A tap at the design centre (engine origin), pressed in one frame and
    // released in a later one, with `held` frames between.
    void press() {
        scene.queuePointer({Engine::PointerEvent::Kind::Press, {240, 400}});
        frames(1);
    }
    void release() {
        scene.queuePointer({Engine::PointerEvent::Kind::Release, {240, 400}});
        frames(1);
    }
};

// Counts events it receives and keeps the last payload's object data.
struct EventCounter : Object {
    int count = 0;
    Value lastData;
    void onEvent(Tavolin::Core::Events::Event& e) {
        ++count;
        if (auto* d = e.data().asObject<Tavolin::Core::Events::EventData>()) {
            lastData = d->data;
        } else {
            lastData = Value();
        }
    }
};

}  // namespace WidgetTest
