#pragma once
// A fresh store on memory settings, a manual clock and an HTTP client, for
// the bridge tests.
#include <gtest/gtest.h>

#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/Scene.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::resetInstance();
        publicMethods::attach(&prefs, &device);
        GameData& d = GameData::getInstance();
        d.setScreenSize(720, 1280);
        d.InitAry();
        d.InitGameData();
        d.Phone_UUID = "device-1";
    }
    void TearDown() override { GameData::resetInstance(); }

    GameData& store() { return GameData::getInstance(); }

    Engine::Scene scene;
    Engine::MemoryPrefs prefs;
    Engine::ManualDevice device;
    Engine::Http http;
    double now = 0;
};
