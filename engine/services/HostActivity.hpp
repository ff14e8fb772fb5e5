#pragma once
// The host activity the game runs in: it takes commands as two texts and
// answers, later and on the main thread, with one-text messages addressed to
// the bridge's engine object "AndroidManager". The desktop build has its own
// stand-in (platform/DesktopHost); tests record what they are sent.
#include <string>

namespace Engine {

class HostActivity {
public:
    virtual ~HostActivity() = default;
    virtual void onEvent(const std::string& command, const std::string& argument) = 0;
    // Whether "ShowLeaderBoard" shows a leaderboard of the host's own; the
    // game shows its table of the best runs where it does not (the desktop).
    virtual bool ownLeaderboard() const { return false; }
};

}  // namespace Engine
