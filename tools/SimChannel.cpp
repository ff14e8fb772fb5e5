#include "tools/SimChannel.hpp"

#include "core/Event.hpp"

void SimChannel::stepFrame() {
    ++frame_;
    frameControl_.dispatch(Tavolin::Core::Events::Event::ENTER_FRAME);
}

void SimChannel::onDispatch(int /*eventID*/, std::string_view eventName, const Value& data) {
    if (observer_) observer_(eventName, data);
}
