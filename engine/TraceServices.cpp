/*
 * Writes settings changes and host commands into the trace, then passes them to the wrapped
 * service, so a line precedes whatever the inner call sets off.
 */
#include "engine/TraceServices.hpp"

namespace Engine {

void TracingPrefs::setInt(std::string_view key, int value) {
    if (trace_.enabled()) trace_.settingInt(key, value);
    inner_.setInt(key, value);
}

void TracingPrefs::setString(std::string_view key, std::string_view value) {
    if (trace_.enabled()) trace_.settingText(key, value);
    inner_.setString(key, value);
}

void TracingPrefs::deleteKey(std::string_view key) {
    if (trace_.enabled()) trace_.settingDeleted(key);
    inner_.deleteKey(key);
}

void TracingPrefs::deleteAll() {
    if (trace_.enabled()) trace_.settingsCleared();
    inner_.deleteAll();
}

void TracingPrefs::beginBatch() {
    // Only the outermost begin opens the inner batch: two nested ones take depth_ through 1, 2, 1,
    // 0, and it closes at 0.
    if (depth_++ == 0) batch_.emplace(inner_);
}

void TracingPrefs::endBatch() {
    if (depth_ > 0 && --depth_ == 0) batch_.reset();
}

void TracingHost::onEvent(const std::string& command, const std::string& argument) {
    if (trace_.enabled()) trace_.hostCommand(command, argument);
    inner_.onEvent(command, argument);
}

}  // namespace Engine
