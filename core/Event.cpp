/*
 * Gates each handler call of a delivery: after stopPropagation() only further handlers of the
 * current receiver still pass.
 */
#include "core/Event.hpp"

namespace Tavolin::Core::Events {

bool Event::canBeDisptached(Object* receiver) {
    if (_isLocked) return false;
    if (!_isStoped) {
        _currentTarget = receiver;
        return true;
    }
    return receiver == _currentTarget;
}

}  // namespace Tavolin::Core::Events
