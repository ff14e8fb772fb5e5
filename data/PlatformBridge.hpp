#pragma once
// What the store asks of the platform bridge. The bridge itself lives with
// the platform code (it is a display object under the stage); the store
// keeps it by handle and reaches it through this interface, so the store
// does not depend on the platform code that depends on the store.
#include <string>

class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;

    virtual void SubmitScoreAuto(int index) = 0;
    virtual void ShowLeaderBoard() = 0;
    virtual void ShowAd() = 0;
    virtual void HideAd() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void GetNetWorkState() = 0;
    virtual void RequestGameData() = 0;
    virtual void SaveLeveStarAndScore(int score, const std::string& stardata, const std::string& scoredata) = 0;
};
