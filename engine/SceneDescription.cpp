/*
 * Turns the JSON text of a scene description into checked data and then puts that data into a
 * scene, as two separate steps. readSceneDescription parses the text, and one Reader walks the
 * parsed document from the top down, copying values into a SceneDescription and carrying a path
 * such as $.nodes[0].sprite so that an error can name its place. The Reader's error string is the
 * state its methods share: a helper records a failure there and hands back nothing, the loops over
 * nodes, templates and behaviours test it before going on, and a last check drops the half-filled
 * result. The scene is touched only in applySceneDescription, after the whole text has been read,
 * so a failed reading leaves it as it was.
 */
#include "engine/SceneDescription.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;
using json = nlohmann::json;

namespace {

// 16 * 1048576 = 16777216 bytes; a text of exactly this size is still accepted.
constexpr std::size_t kMaxTextBytes = 16u << 20;
// Bounds the recursion of both node() and value(), which follow the input downwards. Each counts
// from 0 on its own: a field's value starts again at 0 however deep its node sits.
constexpr int kMaxDepth = 64;

// Reads one document; the first error stops the reading and is kept.
class Reader {
public:
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Only records; it does not leave the caller, which has to return or test failed() itself.
    // Later calls change nothing, so the message names the first problem met. The ": " keeps
    // error_ from being empty even if both arguments were, and failed() relies on that.
    void fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = path + ": " + what;
    }

    // Warns without failing, so a misspelt key shows up in the log while the rest still loads. obj
    // has to be an object, since it.key() throws on an array's iterator; callers check is_object()
    // first.
    void unknownKeys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) Log::warning("Scene description: " + path + ": unknown key \"" + it.key() + "\" ignored");
        }
    }

    // The pointer leads into the parsed document and is good only while that document lives. A key
    // that is present with the value null gives a pointer, not nullptr, so for most keys null is a
    // wrong kind of value rather than an absent one.
    const json* member(const json& obj, const char* key) {
        const auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    std::optional<float> number(const json& v, const std::string& path) {
        if (!v.is_number()) {
            fail(path, "expected a number");
            return std::nullopt;
        }
        // Read wide, then checked: a double beyond float's range converts
        // to infinity, which no position, size or colour can use.
        const double d = v.get<double>();
        // Written as a negated <= so that NaN, for which every comparison is false, is refused as
        // well. 1e39 is a fine double but is over float's maximum of about 3.4e38, so it ends
        // here.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            fail(path, "expected a number within the float range");
            return std::nullopt;
        }
        return static_cast<float>(d);
    }

    // A JSON integer that fits an int. The parser keeps 2^63 and more as
    // unsigned: read as signed, such a number would wrap into the range.
    static std::optional<int> wholeNumber(const json& v) {
        // Has to come before the is_number_integer() test, which is true for unsigned numbers too.
        // 3000000000 arrives as unsigned, is over 2147483647 and gives nothing.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        // The kind decides, not the value: 2.0 is parsed as a floating-point number and is refused
        // although it is whole.
        if (!v.is_number_integer()) return std::nullopt;
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }

    // n numbers; when allowShort, n - 1 are accepted and the last is fill.
    std::vector<float> numbers(const json& v, const std::string& path, std::size_t n, bool allowShort, float fill) {
        // An empty result means failure, with the error already recorded. That works because
        // callers ask for at least 2 numbers, so a successful result is never empty.
        std::vector<float> out;
        if (!v.is_array() || (v.size() != n && !(allowShort && v.size() == n - 1))) {
            fail(path, "expected an array of " + std::to_string(n) + " numbers");
            return out;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto f = number(v[i], path + "[" + std::to_string(i) + "]");
            if (!f) return {};
            out.push_back(*f);
        }
        // Reached with a short list only when allowShort let it through: n = 3 and fill = 1 turn
        // [2, 5] into {2, 5, 1}.
        if (out.size() < n) out.push_back(fill);
        return out;
    }

    // Nothing comes back both for an absent key and for a bad value; only the bad value records an
    // error. Callers can therefore keep their default in either case and leave the difference to
    // failed().
    std::optional<Vec2> vec2(const json& obj, const char* key, const std::string& path) {
        const json* v = member(obj, key);
        if (!v) return std::nullopt;
        const auto f = numbers(*v, path + "." + key, 2, false, 0);
        if (f.empty()) return std::nullopt;
        return Vec2{f[0], f[1]};
    }

    // The fill for a missing z depends on the use: node() passes 0 for a position and 1 for a
    // scale, so that [2, 2] does not flatten the node to a z scale of 0.
    std::optional<Vec3> vec3(const json& obj, const char* key, const std::string& path, float fill) {
        const json* v = member(obj, key);
        if (!v) return std::nullopt;
        const auto f = numbers(*v, path + "." + key, 3, true, fill);
        if (f.empty()) return std::nullopt;
        return Vec3{f[0], f[1], f[2]};
    }

    // Takes the value itself, not an object and a key as vec2 does, because material properties
    // have free names. Three numbers get an alpha of 1: [1, 0, 0] becomes {1, 0, 0, 1}.
    std::optional<Color> color(const json& v, const std::string& path) {
        const auto f = numbers(v, path, 4, true, 1);
        if (f.empty()) return std::nullopt;
        return Color{f[0], f[1], f[2], f[3]};
    }

    // Leaves out untouched when the key is absent or its value is wrong, so the caller's starting
    // value is the default. The kind of JSON value demanded follows from T; a type other than
    // bool, std::string or int takes the float branch.
    template <class T>
    void read(const json& obj, const char* key, const std::string& path, T& out) {
        const json* v = member(obj, key);
        if (!v) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (!v->is_boolean()) return fail(path + "." + key, "expected true or false");
            out = v->get<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v->is_string()) return fail(path + "." + key, "expected a text");
            out = v->get<std::string>();
        } else if constexpr (std::is_same_v<T, int>) {
            const auto whole = wholeNumber(*v);
            if (!whole) return fail(path + "." + key, "expected a whole number");
            out = *whole;
        } else {
            if (const auto f = number(*v, path + "." + key)) out = *f;
        }
    }

    // Builds a field's value by recursion, depth first. A failure inside a list or table does not
    // stop the siblings from being converted; the finished value is dropped later because the
    // error stays recorded.
    Value value(const json& v, const std::string& path, int depth) {
        // The outermost value has depth 0, so depth 64 is accepted and 65 fails.
        if (depth > kMaxDepth) {
            fail(path, "nested too deeply");
            return {};
        }
        switch (v.type()) {
            case json::value_t::null: return {};
            case json::value_t::boolean: return v.get<bool>();
            case json::value_t::number_integer:
            case json::value_t::number_unsigned: {
                // An int when it fits, otherwise a double: 7 stays the int 7, while 3000000000
                // becomes 3000000000.0. Above 2^53 a double cannot hold every integer, so
                // 9007199254740993 turns into 9007199254740992.
                if (const auto whole = wholeNumber(v)) return *whole;
                return v.get<double>();
            }
            case json::value_t::number_float: return v.get<double>();
            case json::value_t::string: return v.get<std::string>();
            case json::value_t::array: {
                ValueList items;
                for (std::size_t i = 0; i < v.size(); ++i) {
                    items.push_back(value(v[i], path + "[" + std::to_string(i) + "]", depth + 1));
                }
                return makeList(std::move(items));
            }
            case json::value_t::object: {
                auto table = makeTable();
                for (auto it = v.begin(); it != v.end(); ++it) {
                    table->Set(it.key(), value(*it, path + "." + it.key(), depth + 1));
                }
                return table;
            }
            // The remaining kinds, such as binary, do not come out of JSON text; the branch keeps
            // the switch complete.
            default: fail(path, "unsupported value"); return {};
        }
    }

    // "layer", "order" and "enabled" of a sprite or a line.
    template <class Renderer>
    void sorting(const json& v, const std::string& path, Renderer& out) {
        // Tested first because an absent key would otherwise pass the empty local string on as the
        // layer's name.
        if (member(v, "layer")) {
            std::string layer;
            read(v, "layer", path, layer);
            out.setSortingLayerName(layer);
        }
        // Starting from the component's present value makes the write below a no-change when the
        // key is absent.
        int order = out.sortingOrder();
        read(v, "order", path, order);
        out.setSortingOrder(order);
        bool enabled = out.enabled();
        read(v, "enabled", path, enabled);
        out.setEnabled(enabled);
    }

    void sprite(const json& v, const std::string& path, SpriteRenderer& out) {
        if (!v.is_object()) return fail(path, "expected an object");
        unknownKeys(v, path, {"texture", "size", "layer", "order", "enabled", "materials"});
        std::string text;
        if (member(v, "texture")) {
            read(v, "texture", path, text);
            out.setTexture(text);
        }
        if (const auto s = vec2(v, "size", path)) out.setSize(*s);
        sorting(v, path, out);
        const json* mats = member(v, "materials");
        if (!mats) return;
        if (!mats->is_array()) return fail(path + ".materials", "expected an array");
        // Materials are appended in the order of the array, and the first bad one ends the loop.
        for (std::size_t i = 0; i < mats->size() && !failed(); ++i) {
            if (auto mat = material((*mats)[i], path + ".materials[" + std::to_string(i) + "]")) {
                out.materials().push_back(std::move(*mat));
            }
        }
    }

    // Gives nothing only when an error is recorded, so callers need no message of their own.
    // Without a "name" the material is called "Default".
    std::optional<Material> material(const json& m, const std::string& mp) {
        if (!m.is_object()) {
            fail(mp, "expected an object");
            return std::nullopt;
        }
        unknownKeys(m, mp, {"name", "color", "properties", "textureOffset", "textureScale"});
        std::string name = "Default";
        read(m, "name", mp, name);
        Material mat(name);
        if (const json* c = member(m, "color")) {
            if (const auto col = color(*c, mp + ".color")) mat.setMainColor(*col);
        }
        if (const json* props = member(m, "properties")) {
            if (!props->is_object()) {
                fail(mp + ".properties", "expected an object");
                return std::nullopt;
            }
            for (auto it = props->begin(); it != props->end(); ++it) {
                // Properties can only be colours, of 3 or 4 numbers; a plain number here is an
                // error.
                if (const auto col = color(*it, mp + ".properties." + it.key())) mat.declareColor(it.key(), *col);
            }
        }
        if (const auto o = vec2(m, "textureOffset", mp)) mat.setMainTextureOffset(*o);
        if (const auto s = vec2(m, "textureScale", mp)) mat.setMainTextureScale(*s);
        // The colour and vector steps above skip a bad value without returning, so this one check
        // catches them all. failed() covers the whole Reader: an error from before this call also
        // yields nothing.
        if (failed()) return std::nullopt;
        return mat;
    }

    void line(const json& v, const std::string& path, LineRenderer& out) {
        if (!v.is_object()) return fail(path, "expected an object");
        unknownKeys(v, path, {"points", "startWidth", "endWidth", "startColor", "endColor", "loop", "blend", "texture",
                              "material", "layer", "order", "enabled"});
        if (const json* ps = member(v, "points")) {
            if (!ps->is_array()) return fail(path + ".points", "expected an array of [x, y] points");
            for (std::size_t i = 0; i < ps->size(); ++i) {
                // Exactly two numbers are wanted; allowShort is off, so the fill of 0 is not used.
                const auto f = numbers((*ps)[i], path + ".points[" + std::to_string(i) + "]", 2, false, 0);
                if (f.empty()) return;
                out.points().push_back({f[0], f[1]});
            }
        }
        read(v, "startWidth", path, out.startWidth);
        read(v, "endWidth", path, out.endWidth);
        if (const json* c = member(v, "startColor")) {
            if (const auto col = color(*c, path + ".startColor")) out.startColor = *col;
        }
        if (const json* c = member(v, "endColor")) {
            if (const auto col = color(*c, path + ".endColor")) out.endColor = *col;
        }
        read(v, "loop", path, out.loop);
        std::string text;
        if (member(v, "blend")) {
            read(v, "blend", path, text);
            if (text == "alpha") {
                out.blend = LineRenderer::Blend::Alpha;
            } else if (text == "additive") {
                out.blend = LineRenderer::Blend::Additive;
            } else if (!failed()) {
                return fail(path + ".blend", "expected \"alpha\" or \"additive\"");
            }
        }
        if (member(v, "texture")) {
            read(v, "texture", path, text);
            out.setTexture(text);
        }
        if (const json* m = member(v, "material")) {
            if (auto mat = material(*m, path + ".material")) out.setMaterial(std::move(*mat));
        }
        sorting(v, path, out);
    }

    // Sorts each entry of "fields" into one of two places: plain values go to fields, and
    // references to a node by name go to childFields as pairs of field name and node name.
    void behaviours(const json& v, const std::string& path, std::vector<TemplateBehaviour>& out) {
        if (!v.is_array()) return fail(path, "expected an array");
        for (std::size_t i = 0; i < v.size() && !failed(); ++i) {
            const json& b = v[i];
            const std::string bp = path + "[" + std::to_string(i) + "]";
            if (!b.is_object()) return fail(bp, "expected an object");
            unknownKeys(b, bp, {"type", "fields"});
            TemplateBehaviour tb;
            read(b, "type", bp, tb.type);
            // A behaviour without a type is an error, whether the key is missing or its text is
            // empty. If "type" held another kind of value, the message from read() is the one
            // kept.
            if (tb.type.empty()) return fail(bp + ".type", "expected the name of a behaviour type");
            if (const json* fields = member(b, "fields")) {
                if (!fields->is_object()) return fail(bp + ".fields", "expected an object");
                for (auto it = fields->begin(); it != fields->end(); ++it) {
                    const std::string fp = bp + ".fields." + it.key();
                    // Only an object whose single key is "child" is a reference. {"child": "Up"}
                    // goes to childFields, while {"child": "Up", "x": 1} becomes an ordinary
                    // table, as does a {"child": ...} nested inside a list, because value() does
                    // not look for it.
                    if (it->is_object() && it->size() == 1 && it->contains("child")) {
                        const json& child = (*it)["child"];
                        if (!child.is_string()) return fail(fp + ".child", "expected a text");
                        tb.childFields.emplace_back(it.key(), child.get<std::string>());
                    } else {
                        tb.fields.Set(it.key(), value(*it, fp, 0));
                    }
                }
            }
            out.push_back(std::move(tb));
        }
    }

    // Fills out in place and calls itself for the children. A bad simple value does not end the
    // method at once; the error is recorded and reading goes on to the next loop or early return
    // that notices it.
    void node(const json& v, const std::string& path, int depth, TemplateNode& out) {
        // A root has depth 0, so up to 64 levels of children may hang below it.
        if (depth > kMaxDepth) return fail(path, "nodes nested too deeply");
        if (!v.is_object()) return fail(path, "expected a node object");
        unknownKeys(v, path, {"name", "active", "position", "scale", "rotation", "sprite", "collider", "camera",
                              "mask", "line", "behaviours", "children"});
        read(v, "name", path, out.name);
        read(v, "active", path, out.active);
        if (const auto p = vec3(v, "position", path, 0)) out.position = *p;
        if (const auto s = vec3(v, "scale", path, 1)) out.scale = *s;
        read(v, "rotation", path, out.rotation);
        // emplace() creates the sprite before it is read, so the presence of the key decides:
        // "sprite": {} gives a node a sprite with default settings. Collider, camera, mask and
        // line work the same way.
        if (const json* s = member(v, "sprite")) sprite(*s, path + ".sprite", out.sprite.emplace());
        if (const json* c = member(v, "collider")) {
            const std::string cp = path + ".collider";
            if (!c->is_object()) return fail(cp, "expected an object");
            unknownKeys(*c, cp, {"enabled", "offset", "size"});
            TemplateCollider& col = out.collider.emplace();
            read(*c, "enabled", cp, col.enabled);
            if (const auto o = vec2(*c, "offset", cp)) col.offset = *o;
            if (const auto s = vec2(*c, "size", cp)) col.size = *s;
        }
        if (const json* c = member(v, "camera")) {
            const std::string cp = path + ".camera";
            if (!c->is_object()) return fail(cp, "expected an object");
            unknownKeys(*c, cp, {"halfHeight", "aspect"});
            TemplateCamera& cam = out.camera.emplace();
            read(*c, "halfHeight", cp, cam.halfHeight);
            read(*c, "aspect", cp, cam.aspect);
        }
        if (const json* m = member(v, "mask")) {
            const std::string mp = path + ".mask";
            if (!m->is_object()) return fail(mp, "expected an object");
            unknownKeys(*m, mp, {"texture", "size", "range", "enabled"});
            SpriteMask& mask = out.mask.emplace();
            std::string texture;
            read(*m, "texture", mp, texture);
            mask.setTexture(texture);
            if (const auto s = vec2(*m, "size", mp)) mask.setSize(*s);
            if (const json* r = member(*m, "range")) {
                const std::optional<int> front = r->is_array() && r->size() == 2 ? wholeNumber((*r)[0]) : std::nullopt;
                // Evaluated only when front was read, so back is empty if the array has the wrong
                // shape or either entry is not a whole number. The one test of back below covers
                // all these cases.
                const std::optional<int> back = front ? wholeNumber((*r)[1]) : std::nullopt;
                if (!back) return fail(mp + ".range", "expected an array of 2 whole numbers");
                mask.setRange(*front, *back);
            }
            bool enabled = true;
            read(*m, "enabled", mp, enabled);
            mask.setEnabled(enabled);
        }
        if (const json* l = member(v, "line")) line(*l, path + ".line", out.line.emplace());
        if (const json* b = member(v, "behaviours")) behaviours(*b, path + ".behaviours", out.behaviours);
        if (const json* cs = member(v, "children")) {
            if (!cs->is_array()) return fail(path + ".children", "expected an array");
            for (std::size_t i = 0; i < cs->size() && !failed(); ++i) {
                // The reference from emplace_back() stays valid during the call, because the
                // recursion grows the child's own list and not this one. Paths build up on the way
                // down, for example $.nodes[0].children[2].sprite.size[1].
                node((*cs)[i], path + ".children[" + std::to_string(i) + "]", depth + 1, out.children.emplace_back());
            }
        }
    }

private:
    std::string error_;
};

}  // namespace

std::optional<SceneDescription> readSceneDescription(std::string_view text) {
    // Checked before parsing, so that an oversized text costs no memory for a document.
    if (text.size() > kMaxTextBytes) {
        Log::error("Scene description: " + std::to_string(text.size()) + " bytes is over the 16 MiB limit");
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before anything else is asked of doc.
    const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        Log::error("Scene description: not valid JSON");
        return std::nullopt;
    }
    Reader r;
    SceneDescription out;
    if (!doc.is_object()) {
        r.fail("$", "expected an object");
    } else {
        r.unknownKeys(doc, "$", {"sortingLayers", "templates", "nodes"});
        if (const json* l = r.member(doc, "sortingLayers")) {
            if (!l->is_array()) r.fail("$.sortingLayers", "expected an array of texts");
            // fail() does not leave the function, so the loop tests is_array() again; indexing an
            // object by number would throw.
            for (std::size_t i = 0; l->is_array() && i < l->size(); ++i) {
                if (!(*l)[i].is_string()) {
                    r.fail("$.sortingLayers[" + std::to_string(i) + "]", "expected a text");
                    break;
                }
                out.sortingLayers.push_back((*l)[i].get<std::string>());
            }
        }
        if (const json* t = r.member(doc, "templates"); t && !r.failed()) {
            if (!t->is_object()) r.fail("$.templates", "expected an object");
            // The iteration follows the library's object order, which is sorted by key, not the
            // order in the text. is_object() is tested again because it.key() would throw on an
            // array.
            for (auto it = t->begin(); t->is_object() && it != t->end() && !r.failed(); ++it) {
                // name and root refer into out.templates and hold only until the next
                // emplace_back(), that is, for this round of the loop.
                auto& [name, root] = out.templates.emplace_back(it.key(), TemplateNode{});
                root.name = name;  // a template's root is named after it unless it says otherwise
                r.node(*it, "$.templates." + name, 0, root);
            }
        }
        if (const json* n = r.member(doc, "nodes"); n && !r.failed()) {
            if (!n->is_array()) r.fail("$.nodes", "expected an array");
            for (std::size_t i = 0; n->is_array() && i < n->size() && !r.failed(); ++i) {
                r.node((*n)[i], "$.nodes[" + std::to_string(i) + "]", 0, out.nodes.emplace_back());
            }
        }
    }
    // Every error recorded above ends up here, which gives one log line for the whole text however
    // many places were wrong.
    if (r.failed()) {
        Log::error("Scene description: " + r.error() + "; nothing loaded");
        return std::nullopt;
    }
    return out;
}

// Takes the description by value and moves the layers and templates out of it. Both are in place
// before the first node is made; keep that order, so that whatever runs while nodes are made finds
// them.
void applySceneDescription(Scene& scene, SceneDescription description) {
    // An empty list counts as not given: "sortingLayers": [] leaves the scene's present layers
    // alone.
    if (!description.sortingLayers.empty()) scene.setSortingLayers(std::move(description.sortingLayers));
    for (auto& [name, root] : description.templates) scene.templates().add(std::move(name), std::move(root));
    for (const TemplateNode& n : description.nodes) TemplateLibrary::instantiate(scene, n, nullptr);
}

bool loadSceneDescription(Scene& scene, std::string_view text) {
    std::optional<SceneDescription> description = readSceneDescription(text);
    // The reason has already been logged by readSceneDescription, so false is all the caller gets.
    if (!description) return false;
    applySceneDescription(scene, std::move(*description));
    return true;
}

}  // namespace Engine
