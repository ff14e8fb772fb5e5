/*
 * Keeps named node trees and makes live copies of them in a scene. A copy takes two passes: build
 * creates nodes and components, parents before children, and collects the behaviours it made;
 * instantiate then binds their fields, when every node a field may name exists.
 */
#include "engine/Template.hpp"

#include "core/Log.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Camera.hpp"
#include "engine/Scene.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;

void TemplateLibrary::add(std::string name, TemplateNode root) {
    for (auto& [n, t] : templates_) {
        if (n == name) {
            t = std::move(root);
            return;
        }
    }
    templates_.emplace_back(std::move(name), std::move(root));
}

const TemplateNode* TemplateLibrary::find(std::string_view name) const {
    for (const auto& [n, t] : templates_) {
        if (n == name) return &t;
    }
    return nullptr;
}

namespace {

struct PendingBind {
    Behaviour* behaviour;
    const TemplateBehaviour* declared;
};

Node& build(Scene& scene, const TemplateNode& t, Node* parent, std::vector<PendingBind>& binds) {
    Node& n = scene.createNode(t.name, parent);
    n.setActive(t.active);
    n.setLocalPosition(t.position);
    n.setLocalScale(t.scale);
    n.setLocalRotation(t.rotation);
    if (t.sprite) n.addRenderer() = *t.sprite;
    if (t.collider) {
        BoxCollider2D& c = n.addCollider();
        c.setEnabled(t.collider->enabled);
        c.setOffset(t.collider->offset);
        c.setSize(t.collider->size);
    }
    if (t.camera) {
        Camera& c = n.addCamera();
        c.setHalfHeight(t.camera->halfHeight);
        c.setAspect(t.camera->aspect);
    }
    if (t.mask) n.addMask() = *t.mask;
    if (t.line) n.addLineRenderer() = *t.line;
    for (const TemplateBehaviour& b : t.behaviours) {
        // A type for which create returns null is left out and never bound. The stored pointers
        // reach into the template, so it must stay unchanged until binding is done.
        if (Behaviour* made = scene.behaviourTypes().create(b.type, n)) binds.push_back({made, &b});
    }
    for (const TemplateNode& c : t.children) build(scene, c, &n, binds);
    return n;
}

}  // namespace

Node& TemplateLibrary::instantiate(Scene& scene, const TemplateNode& root, Node* parent) {
    std::vector<PendingBind> binds;
    Node& top = build(scene, root, parent, binds);
    for (const PendingBind& p : binds) {
        Hashtable fields = p.declared->fields;
        for (const auto& [field, child] : p.declared->childFields) {
            Node* target = p.behaviour->node().findDescendant(child);
            if (!target) target = top.name() == child ? &top : top.findDescendant(child);
            if (!target) {
                Log::error("Scene: template \"" + root.name + "\": field \"" + field + "\" names no child \"" +
                           child + "\"");
            }
            // Set even when no node matched: after the logged error, onBind receives a null node
            // pointer in this field.
            fields.Set(field, Value(target));
        }
        // An onBind earlier in this loop may have asked for this node's destruction; its behaviour
        // is then not bound.
        if (!p.behaviour->node().destroyRequested()) p.behaviour->onBind(fields);
    }
    return top;
}

}  // namespace Engine
