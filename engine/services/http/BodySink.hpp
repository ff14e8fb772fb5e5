#pragma once
// Where an answer's body goes, whichever engine reads it: the plain wire
// appends to it, and so does libcurl's write callback. It never holds more
// than its cap; a body that would pass it marks the sink overflowed, and
// the request fails without its body.
#include <cstddef>
#include <string>

namespace Engine::HttpInternal {

struct BodySink {
    std::string body;
    std::size_t cap = 0;  // invariant: body.size() <= cap
    bool overflow = false;

    bool append(const char* data, std::size_t n) {
        if (n > cap - body.size()) {
            overflow = true;
            return false;
        }
        body.append(data, n);
        return true;
    }
};

}  // namespace Engine::HttpInternal
