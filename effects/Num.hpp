#pragma once
// One digit place of a score display: ten digit sprites cloned from the
// chosen digit set, of which at most one is in view. A hidden sprite is not
// deactivated but parked far above the screen (1000 scene units up), so
// showing a digit is a move, never a change of the scene's active set.
//
// Template fields: "ScoreNum", "PopNum", "LevelNum", each a list of ten
// template names (index = digit).
#include <array>
#include <string>

#include "core/Object.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Template.hpp"

namespace Engine {
class Node;
}

class Num final : public Object, public Engine::Behaviour {
public:
    static constexpr float kParkedHeight = 1000;

    explicit Num(Engine::Node& node) : Behaviour(node) {}

    void init(const std::string& type, bool show, float size, const std::string& sortName, int sortid);
    void Reset();
    // 0..9 shows that digit; -1 hides the place. Anything else is refused
    // with a log line.
    void setNum(int tmp);
    void setNumShow(Engine::Node& sprite);
    void setNumGone(Engine::Node& sprite);
    // The template of that digit of the chosen set; null for an unknown set
    // name, a digit outside 0..9 or a name no template has.
    const Engine::TemplateNode* getQuoteObj(int index) const;

    std::array<std::string, 10> ScoreNum;
    std::array<std::string, 10> PopNum;
    std::array<std::string, 10> LevelNum;
    std::string NumName;
    int currentNum = 0;
    std::array<Handle<Engine::Node>, 10> NumberArray;
    bool show = false;
    bool visible = false;

protected:
    void onBind(const Hashtable& fields) override;

private:
    void place(int digit, bool inView);
};
