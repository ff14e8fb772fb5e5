/*
 * Builds the scene and its templates in the constructor, so that a test calls display() or
 * instantiates an effect, moves time with frames() and then checks the log or the audio output.
 * Templates refer to each other by name: a display points to "Place" unless told otherwise, and
 * "Place" lists the digit pictures. The audio clock reads the scene's time, so both advance
 * together.
 */
#pragma once
// A scene with the effect classes registered, stand-in services with a
// recording audio output on the scene's game time, a captured log, and templates for digit places,
// score displays, number effects and a pop-up.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "effects/EffectsTypes.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "tests/effects/DigitTemplates.hpp"

class EffectsFixture : public ::testing::Test {
protected:
    EffectsFixture() {
        audio.setTimeSource([this] { return scene.time(); });
        registerEffectsTypes(scene.behaviourTypes());
        auto& t = scene.templates();
        const ValueList digits = addDigitTemplates(t);
        Engine::TemplateNode place;
        place.name = "Place";
        place.behaviours.push_back({"Num", Hashtable{{"ScoreNum", makeList(digits)}, {"PopNum", makeList(digits)}}, {}});
        t.add("Place", place);
        addEffect("CountUp", "ChangeTweenNum", {});
        addEffect("Pulse", "SaleTweenNum", {});
        addEffect("Odd", "NumEffect", Hashtable{{"Name", "Wobble"}});
    }

    void addEffect(const std::string& name, const std::string& type, Hashtable fields) {
        Engine::TemplateNode e;
        e.name = name;
        e.behaviours.push_back({type, std::move(fields), {}});
        scene.templates().add(name, e);
    }

    // A score display made from a template with these settings, at engine
    // position (x, y).
    GameScoreScript& display(Hashtable settings, float x = 0, float y = 0) {
        Engine::TemplateNode d;
        d.name = "Score";
        d.position = {x, y, 0};
        // Defaults fill in just the keys the test left out, so its own "num" or "Name" wins.
        if (!settings.ContainsKey("num")) settings.Set("num", "Place");
        if (!settings.ContainsKey("Name")) settings.Set("Name", "ScoreNum");
        d.behaviours.push_back({"GameScoreScript", std::move(settings), {}});
        // The counter gives each call a template name of its own, so displays with different
        // settings can stand side by side in one test.
        const std::string name = "Score" + std::to_string(made_++);
        scene.templates().add(name, d);
        Engine::Node* n = scene.instantiate(name);
        return *n->behaviour<GameScoreScript>();
    }

    void frames(int n, double dt = 0.01) {
        for (int i = 0; i < n; ++i) scene.runFrame(dt);
    }

    // Matches whole lines, not parts of them.
    bool logged(std::string_view line) const {
        for (const auto& l : log) {
            if (l == line) return true;
        }
        return false;
    }

    // Must stay ahead of scene, which is constructed with it, and of audio, a reference into it;
    // members are initialised in declaration order.
    Engine::StandaloneServices services;
    Engine::Scene scene{services};
    Engine::Audio::HeadlessAudio& audio = services.audio;
    std::vector<std::string> log;
    Tavolin::Core::Utils::ScopedLogSink sink{
        [this](Tavolin::Core::Utils::LogLevel, std::string_view line) { log.emplace_back(line); }};

private:
    int made_ = 0;
};
