#pragma once
// The surfaces: the backdrop, the frame of the playing field, the bottom
// bar, window panels, number frames, the three pieces of the toast and the
// little bubble cluster of the bottom bar. Sizes (design units) and the
// intended placement are in the table in PanelArt.cpp; every panel with a
// drop shadow has the shadow's room included in its size, the panel centred.
#include <string>
#include <string_view>
#include <vector>

#include "art/Texture.hpp"

namespace Art {

class PanelArt {
public:
    static std::vector<std::string> names();
    // An empty texture for a name not in names().
    static Texture panel(std::string_view name);
};

}  // namespace Art
