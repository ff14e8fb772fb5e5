#pragma once
// Templates: named node trees kept as data, instantiated as deep copies with
// their components and behaviours. A behaviour's fields are bound after the
// whole copy exists, so a field may name another node of the copy by child
// name: it receives that node (see onBind in Behaviour). A child name is
// looked up first below the behaviour's own node, then anywhere in the copy.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Hashtable.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class Node;
class Scene;

struct TemplateBehaviour {
    std::string type;
    Hashtable fields;
    // (field, child name): fields bound to a node of the copy.
    std::vector<std::pair<std::string, std::string>> childFields;
};

struct TemplateCollider {
    bool enabled = true;
    Vec2 offset{0, 0};
    Vec2 size{1, 1};
};

struct TemplateCamera {
    float halfHeight = 4;
    float aspect = 0.6f;
};

struct TemplateNode {
    std::string name = "Node";
    bool active = true;
    Vec3 position{};
    Vec3 scale{1, 1, 1};
    float rotation = 0;
    std::optional<SpriteRenderer> sprite;
    std::optional<TemplateCollider> collider;
    std::optional<TemplateCamera> camera;
    std::optional<SpriteMask> mask;
    std::optional<LineRenderer> line;
    std::vector<TemplateBehaviour> behaviours;
    std::vector<TemplateNode> children;
};

class TemplateLibrary {
public:
    // Adds or replaces a template.
    void add(std::string name, TemplateNode root);
    const TemplateNode* find(std::string_view name) const;
    std::size_t size() const { return templates_.size(); }

    // A copy of the tree under parent (null: top level), placed by the
    // template's local values.
    static Node& instantiate(Scene& scene, const TemplateNode& root, Node* parent);

private:
    // A deque: adding moves no template (a vector's growth copied every
    // tree, whose parts have no non-throwing move), and a template found
    // earlier stays where it is.
    std::deque<std::pair<std::string, TemplateNode>> templates_;
};

}  // namespace Engine
