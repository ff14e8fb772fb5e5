#pragma once
#include <optional>

#include "core/Point.hpp"

struct GeomUtil {
    // Intersection of the infinite line through a1, a2 with the one through
    // b1, b2; nothing when they are parallel (determinant exactly 0).
    static std::optional<Tavolin::Core::Utils::Point> calcRayRayIntersection(const Tavolin::Core::Utils::Point& a1,
                                                                           const Tavolin::Core::Utils::Point& a2,
                                                                           const Tavolin::Core::Utils::Point& b1,
                                                                           const Tavolin::Core::Utils::Point& b2);
};
