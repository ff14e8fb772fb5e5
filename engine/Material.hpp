#pragma once
// A renderer's material: the colour properties its shader declares (by name,
// fixed when the material is made), a main colour, and the window of the
// main texture it shows (offset and scale in texture space, 0 to 1).
//
// Setting a property the shader does not declare changes nothing, as with a
// real shader; hasColor() answers from the declaration, so callers choose
// the property to write by asking first.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Color.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class Material {
public:
    explicit Material(std::string name = "Default") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Declares a colour property (or resets an existing one's value).
    void declareColor(std::string_view property, Color initial = Color::white());
    bool hasColor(std::string_view property) const { return find(property) != nullptr; }
    // The value of a declared property; white for an undeclared one.
    Color color(std::string_view property) const;
    void setColor(std::string_view property, Color value);

    Color mainColor() const { return mainColor_; }
    void setMainColor(Color value) { mainColor_ = value; }

    // What the renderer tints with: "_TintColor" when declared, else
    // "_Color", else the main colour.
    Color tint() const;

    Vec2 mainTextureOffset() const { return textureOffset_; }
    void setMainTextureOffset(Vec2 v) { textureOffset_ = v; }
    Vec2 mainTextureScale() const { return textureScale_; }
    void setMainTextureScale(Vec2 v) { textureScale_ = v; }

private:
    const Color* find(std::string_view property) const;

    std::string name_;
    std::vector<std::pair<std::string, Color>> colors_;
    Color mainColor_;
    Vec2 textureOffset_{0, 0};
    Vec2 textureScale_{1, 1};
};

}  // namespace Engine
