/*
 * Keeps a material's colours in a short list searched by name. Only declaring adds an entry, and
 * it reuses an existing one, so names stay unique.
 */
#include "engine/Material.hpp"

namespace Engine {

// The pointer leads into the list and is good only until the next declaration, which may move the
// storage.
const Color* Material::find(std::string_view property) const {
    for (const auto& [name, value] : colors_) {
        if (name == property) return &value;
    }
    return nullptr;
}

void Material::declareColor(std::string_view property, Color initial) {
    for (auto& [name, value] : colors_) {
        if (name == property) {
            value = initial;
            return;
        }
    }
    colors_.emplace_back(std::string(property), initial);
}

Color Material::color(std::string_view property) const {
    const Color* c = find(property);
    return c ? *c : Color::white();
}

void Material::setColor(std::string_view property, Color value) {
    for (auto& [name, stored] : colors_) {
        if (name == property) {
            stored = value;
            return;
        }
    }
}

Color Material::tint() const {
    // The order of these checks decides, not the order of declaration.
    if (const Color* c = find("_TintColor")) return *c;
    if (const Color* c = find("_Color")) return *c;
    return mainColor_;
}

}  // namespace Engine
