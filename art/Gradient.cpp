/*
 * Samples a list of colour stops once into the 257 table entries that at() blends between; both
 * constructors go through build(), and an empty list leaves the table's default colours in place.
 */
#include "art/Gradient.hpp"

#include <algorithm>

namespace Art {

Gradient::Gradient(std::initializer_list<ColorStop> stops) { build(stops); }

Gradient::Gradient(Rgba from, Rgba to) { build({{0, from}, {1, to}}); }

void Gradient::build(const std::vector<ColorStop>& stops) {
    if (stops.empty()) return;
    for (int k = 0; k <= kSteps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(kSteps);
        Rgba c = stops.back().color;
        if (t <= stops.front().at) {
            c = stops.front().color;
        } else {
            // The first stop at or beyond t ends the segment: with stops at 0, 0.4 and 1, t = 0.5
            // gives u = 0.167, smoothed to 0.074. Past the last stop its colour stays.
            for (std::size_t i = 1; i < stops.size(); ++i) {
                if (t <= stops[i].at) {
                    const ColorStop& a = stops[i - 1];
                    const ColorStop& b = stops[i];
                    const float span = b.at - a.at;
                    float u = span > 0 ? (t - a.at) / span : 1.0f;
                    u = u * u * (3.0f - 2.0f * u);  // smoothstep: no visible kinks at the stops
                    c = mix(a.color, b.color, u);
                    break;
                }
            }
        }
        table_[static_cast<std::size_t>(k)] = c;
    }
}



}  // namespace Art
