#pragma once
// The scene description: JSON data that gives a scene its sorting layers,
// its templates and its initial nodes.
//
//   {
//     "sortingLayers": ["Default", "game", "ui"],        back to front
//     "templates": { "Button": NODE, ... },
//     "nodes": [NODE, ...]                               made at load time
//   }
//   NODE = {
//     "name": "Play", "active": true,
//     "position": [x, y] or [x, y, z], "scale": [x, y] or [x, y, z],
//     "rotation": degrees,                               engine units, local
//     "sprite": {"texture": "button", "size": [w, h], "layer": "ui",
//                "order": 3, "enabled": true,
//                "materials": [MATERIAL, ...]},
//     "collider": {"enabled": true, "offset": [x, y], "size": [w, h]},
//     "camera": {"halfHeight": 4, "aspect": 0.6},
//     "mask": {"texture": "round", "size": [w, h], "range": [front, back]},
//     "line": {"points": [[x, y], ...], "startWidth": 0.02, "endWidth": 0.02,
//              "startColor": [r, g, b, a], "endColor": [r, g, b, a],
//              "loop": false, "blend": "alpha" or "additive",
//              "texture": "rope", "material": MATERIAL, "layer": "ui",
//              "order": 3, "enabled": true},
//     "behaviours": [{"type": "SimpleButton",
//                     "fields": {"speed": 2, "look": {"child": "Up"}}}],
//     "children": [NODE, ...]
//   }
//   MATERIAL = {"name": "m", "color": [r, g, b, a],
//               "properties": {"_Color": [r, g, b, a]},
//               "textureOffset": [x, y], "textureScale": [x, y]}
// Every key is optional. Field values become Values: null empty, booleans,
// integers (int when they fit, else double), other numbers double, texts,
// arrays lists, objects tables; {"child": "Name"} binds the named node of
// the copy (see Template).
//
// The whole text is checked before anything is applied: on any error (not
// JSON, a known key holding the wrong kind of value, nesting deeper than 64
// nodes, a text over 16 MiB) one log line names the place and nothing
// changes. Unknown keys are ignored with a warning.
//
// Reading needs no scene and touches nothing shared (only the log), so a
// description can be read on one thread and applied on the scene's.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Template.hpp"

namespace Engine {

class Scene;

// A description read and checked, not yet applied.
struct SceneDescription {
    std::vector<std::string> sortingLayers;
    std::vector<std::pair<std::string, TemplateNode>> templates;
    std::vector<TemplateNode> nodes;
};

// The description, or nothing (with one log line) when it is not valid.
std::optional<SceneDescription> readSceneDescription(std::string_view json);
// Sets the layers (when it names any), adds the templates (replacing those
// of the same names) and makes the nodes.
void applySceneDescription(Scene& scene, SceneDescription description);
// Both: true when the description was valid and applied.
bool loadSceneDescription(Scene& scene, std::string_view json);

}  // namespace Engine
