#pragma once
// A headless scene with a stage, frames of a chosen length, display objects
// made on fresh nodes, and the log of the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventHandler.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "engine/Runtime.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "tests/engine/Probe.hpp"

// The stage's placement rules without the rest of the application shell.
class TestStage : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    explicit TestStage(Engine::Node& node) : DisplayObjectContainer(node) { setRole(Role::Stage); }
};

class TestPage : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    explicit TestPage(Engine::Node& node) : DisplayObjectContainer(node) { setRole(Role::Page); }
};

// Records the events it hears as "who:event".
struct EventLog : Object {
    std::vector<std::string> seen;
    std::string who;
    void heard(Tavolin::Core::Events::Event& e) { seen.push_back(who + ":" + std::string(e.name())); }
    // The name of the display object that dispatched the event.
    void heardFrom(Tavolin::Core::Events::Event& e) {
        auto* d = dynamic_cast<Tavolin::Core::Display::DisplayObject*>(e.dispatcher());
        seen.push_back(d ? d->name() : "?");
    }
    template <class D>
    void listen(D& d, std::string_view event, std::string tag) {
        who = std::move(tag);
        d.addEventListener(event, Tavolin::Core::Events::handler<&EventLog::heard>(this));
    }
};

class DisplayFixture : public ::testing::Test {
protected:
    DisplayFixture() : runtime(services) {
        backend = &services.backend;
        stage = &make<TestStage>("Stage");
    }

    Engine::Scene& scene() { return runtime.scene(); }

    template <class T>
    T& make(std::string_view name = "Node") {
        return scene().createNode(name).addBehaviour<T>();
    }

    void step(double seconds = 1.0 / 60.0) {
        backend->setFrameLength(seconds);
        runtime.frame();
    }
    void steps(int n, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) step(seconds);
    }

    LogCapture log;
    Engine::StandaloneServices services;
    Engine::Runtime runtime;
    Engine::HeadlessBackend* backend = nullptr;
    TestStage* stage = nullptr;
};
