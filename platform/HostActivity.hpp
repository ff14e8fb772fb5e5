#pragma once
// The host activity the game runs in: it takes commands as two texts and
// answers, later and on the main thread, with one-text messages addressed to
// the bridge's engine object "AndroidManager".
#include <string>

class HostActivity {
public:
    virtual ~HostActivity() = default;
    virtual void onEvent(const std::string& command, const std::string& argument) = 0;

    // The activity of this process, as the platform provides it (none until
    // the app registers one). Not owned.
    static HostActivity* current();
    static void setCurrent(HostActivity* activity);
};
