#include "display/BaseAnim.hpp"

#include <string>

#include "core/Log.hpp"

namespace Tavolin::Core::Display {

using Utils::Log;

namespace {

const Value* present(const Hashtable& para, std::string_view key) {
    const Value* v = para.Find(key);
    return v && !v->isEmpty() ? v : nullptr;
}

void wrongKind(std::string_view key, const char* wanted) {
    Log::error("animation: \"" + std::string(key) + "\" needs " + wanted + "; ignored");
}

}  // namespace

bool BaseAnim::readNumber(const Hashtable& para, std::string_view key, float& out) {
    const Value* v = present(para, key);
    if (!v) return false;
    if (!v->isNumber()) {
        wrongKind(key, "a number");
        return false;
    }
    out = v->asFloat();
    return true;
}

bool BaseAnim::readInt(const Hashtable& para, std::string_view key, int& out) {
    const Value* v = present(para, key);
    if (!v) return false;
    if (!v->isNumber()) {
        wrongKind(key, "a whole number");
        return false;
    }
    out = v->asInt();
    return true;
}

bool BaseAnim::readBool(const Hashtable& para, std::string_view key, bool& out) {
    const Value* v = present(para, key);
    if (!v) return false;
    if (!v->is(Value::Kind::Bool)) {
        wrongKind(key, "true or false");
        return false;
    }
    out = v->asBool();
    return true;
}

void BaseAnim::Init(const Hashtable& Para) {
    AnimDelay = 0;
    _isRunAnim = false;
    _isPause = false;
    _isLoop = false;
    AnimDirect = 0;
    isTime = 0;
    _isInit = true;
    readBool(Para, "isLoop", _isLoop);
    float delay = 0;
    if (readNumber(Para, "AnimDelay", delay)) AnimDelay = delay;
    readBool(Para, "autoStart", _autoStart);
}

bool BaseAnim::beginStep(double& e) {
    const double t = now();
    if (isTime == 0) {
        isTime = t;
        return false;
    }
    e = t - isTime;
    if (AnimDelay > 0) {
        if (e > AnimDelay) {
            isTime = 0;
            AnimDelay = 0;
        }
        return false;
    }
    return true;
}

}  // namespace Tavolin::Core::Display
