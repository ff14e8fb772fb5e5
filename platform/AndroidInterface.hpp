#pragma once
// The bridge to the host activity: each request goes to the host as
// onEvent(command, argument); the host answers with one-text messages to the
// bridge's engine object, named "AndroidManager".
#include <string>
#include <string_view>

#include "platform/PhoneInterface.hpp"

namespace Engine {
class HostActivity;
}

class AndroidInterface : public PhoneInterface {
public:
    static constexpr std::string_view OBJECT_NAME = "AndroidManager";

    using PhoneInterface::PhoneInterface;

    // The bridge the data store holds, or null (before the stage made one,
    // after its end, or when the store holds another kind).
    static AndroidInterface* current();

    // The game's host (a service of the scene), taken at init(); none in a
    // debug build, which talks to no host.
    Engine::HostActivity* activity = nullptr;

    void init();

    // Commands to the host.
    void OpenStoreApp(const std::string& url);
    void GetNetWorkState() override;
    void ShowLeaderBoard() override;
    void SubmitScoreAuto(int index) override;
    void ShowInterstitial() override;
    void HideAd() override;
    void ShowAd() override;

    // Messages from the host.
    void CallBackNetState(const std::string& State);
    void BackUmengData(const std::string& Value);
    void BackUserNameData(const std::string& Value);
    void LoadScoreDataCallBack(const std::string& ScoreStr);
    void LoadStarDataCallBack(const std::string& StarStr);
    void LeaderBoardScoreCallback(const std::string& score);

    // Routes a host message by name; false (with a log line) for a name the
    // bridge does not know.
    bool receiveMessage(std::string_view name, const std::string& argument);

    // The host's messages arrive as named messages to the "AndroidManager" node.
    const Engine::MessageTable* messages() const override;

    // The command text of the score submission: the name and one NUL.
    static std::string submitScoreCommand() { return std::string("SubmitScoreAuto\0", 16); }

private:
    template <void (AndroidInterface::*Handler)(const std::string&)>
    void fromHost(const Value& argument);

    // Sends a command; in a debug build writes debugLine instead (if any).
    void send(const std::string& command, const std::string& argument, std::string_view debugLine);
};
