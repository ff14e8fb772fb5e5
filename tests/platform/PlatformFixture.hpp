#pragma once
// A fresh store on stand-in services (memory settings, a manual clock, an
// HTTP client, a recording host) and a scene on them, for the bridge tests.
#include <gtest/gtest.h>

#include "data/GameData.hpp"
#include "engine/Scene.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "engine/standalone/StandaloneServices.hpp"

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::resetInstance();
        GameData::getInstance().attachServices(prefs, device);
        GameData& d = GameData::getInstance();
        d.setScreenSize(720, 1280);
        d.InitAry();
        d.InitGameData();
        d.Phone_UUID = "device-1";
    }
    void TearDown() override { GameData::resetInstance(); }

    GameData& store() { return GameData::getInstance(); }

    Engine::StandaloneServices services;
    Engine::Scene scene{services};
    Engine::MemoryPrefs& prefs = services.prefs;
    Engine::ManualDevice& device = services.device;
    Engine::Http& http = services.http;
    double now = 0;
};
