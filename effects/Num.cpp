/*
 * Shows one digit by moving sprites. init clones the ten sprites of the chosen set under the
 * place's node, and place() puts a sprite either on that node's origin or up at the parked height.
 * As children, the sprites follow when the score display lays out its places. setNum moves at most
 * the old and the new digit, which works because currentNum names the only sprite that can be in
 * view.
 */
#include "effects/Num.hpp"

#include "core/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"

using Tavolin::Core::Utils::Log;

namespace {

// A list that is missing or not ten long leaves the whole set as it was; an entry that is not text
// leaves only its own digit unchanged.
void readSet(const Hashtable& fields, const char* key, std::array<std::string, 10>& out) {
    const Value* v = fields.Find(key);
    if (!v) return;
    if (!v->is(Value::Kind::List) || v->asList()->size() != out.size()) {
        Log::warning(std::string("Num: ") + key + " must list ten digit templates");
        return;
    }
    const ValueList& list = *v->asList();
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (list[i].is(Value::Kind::Text)) out[i] = list[i].asText();
    }
}

}  // namespace

void Num::onBind(const Hashtable& fields) {
    readSet(fields, "ScoreNum", ScoreNum);
    readSet(fields, "PopNum", PopNum);
    readSet(fields, "LevelNum", LevelNum);
}

const Engine::TemplateNode* Num::getQuoteObj(int index) const {
    const std::array<std::string, 10>* set = nullptr;
    if (NumName == "ScoreNum") set = &ScoreNum;
    if (NumName == "PopNum") set = &PopNum;
    if (NumName == "LevelNum") set = &LevelNum;
    if (!set || index < 0 || index > 9) return nullptr;
    return node().scene().templates().find((*set)[static_cast<std::size_t>(index)]);
}

void Num::init(const std::string& type, bool showAll, float size, const std::string& sortName, int sortid) {
    // Stored before the loop, because getQuoteObj picks the digit set by NumName.
    NumName = type;
    show = showAll;
    Engine::Scene& scene = node().scene();
    const Engine::Vec3 at = node().worldPosition();
    for (int i = 0; i < 10; ++i) {
        const Engine::TemplateNode* t = getQuoteObj(i);
        if (!t) {
            Log::warning("Num.init: no digit template " + std::to_string(i) + " in set \"" + type + "\"");
            // The slot stays empty, so the index still equals the digit for the others; place()
            // skips an empty slot.
            continue;
        }
        Engine::Node& sprite = Engine::TemplateLibrary::instantiate(scene, *t, &node());
        sprite.setWorldPosition({at.x, at.y, 0});
        sprite.setOrientation(0);
        sprite.setLocalScale({size, size, 1});
        if (!sortName.empty()) {
            if (Engine::SpriteRenderer* r = sprite.renderer()) {
                r->setSortingLayerName(sortName);
                r->setSortingOrder(sortid);
            }
        }
        NumberArray[static_cast<std::size_t>(i)] = &sprite;
    }
    visible = false;
    // The new clones all lie on the same spot, so each must be placed once: with show set the
    // current digit stays and nine are parked, without it all ten are.
    for (int i = 0; i < 10; ++i) {
        const bool in = show && i == currentNum;
        place(i, in);
        if (in) visible = true;
    }
}

void Num::place(int digit, bool inView) {
    Engine::Node* sprite = NumberArray[static_cast<std::size_t>(digit)].get();
    if (!sprite) return;
    if (inView) {
        setNumShow(*sprite);
    } else {
        setNumGone(*sprite);
    }
}

// The sprites are children of the place: in view means no offset from it.
void Num::setNumShow(Engine::Node& sprite) { sprite.setLocalPosition({0, 0, 0}); }

// The height is set in world units, so it does not depend on where the place is: one at (2, -3)
// parks its sprite at (2, 1000).
void Num::setNumGone(Engine::Node& sprite) {
    const Engine::Vec3 at = node().worldPosition();
    sprite.setWorldPosition({at.x, kParkedHeight, at.z});
}

void Num::setNum(int tmp) {
    if (tmp < -1 || tmp > 9) {
        Log::warning("Num.setNum: " + std::to_string(tmp) + " is not a digit");
        return;
    }
    if (tmp == -1) {
        place(currentNum, false);
        visible = false;
        // The hidden state is currentNum 0 with sprite 0 parked, so only visible tells it apart
        // from a shown 0.
        currentNum = 0;
        return;
    }
    if (tmp != currentNum) place(currentNum, false);
    currentNum = tmp;
    // Done for an unchanged digit too: after setNum(-1) currentNum is already 0, and setNum(0)
    // must still bring that sprite down.
    place(tmp, true);
    visible = true;
}

// Goes back to the starting look: 0 if show was set in init, blank otherwise. It places all ten
// sprites and so does not depend on what currentNum was.
void Num::Reset() {
    visible = false;
    currentNum = 0;
    for (int i = 0; i < 10; ++i) {
        const bool in = show && i == 0;
        place(i, in);
        if (in) visible = true;
    }
}
