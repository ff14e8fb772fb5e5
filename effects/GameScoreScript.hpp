#pragma once
// A number drawn with picture digits: wei digit places (Num), laid out left-,
// right- or centre-aligned around the display's own position, with an
// optional number effect (count-up or pulse) made on the first
// TweenToNumber. A plain scene component, not a display object: it moves
// scene nodes directly.
//
// Template fields: "num" (the place template), "Effect_Link" (the effect
// template), "Name" (digit set: "ScoreNum", "PopNum" or "LevelNum"), "wei",
// "SortName", "SortId", "showAll", "align" ("left", "right", else centred),
// "numWidth" (scene units between places), "Sale" (digit scale).
//
// Steady counting does not allocate: the places are resolved into a scratch
// list kept from init.
#include <optional>
#include <string>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "effects/Num.hpp"
#include "effects/NumEffect.hpp"
#include "effects/ScoreLayout.hpp"
#include "engine/Behaviour.hpp"

class GameScoreScript final : public Object, public Engine::Behaviour {
public:
    explicit GameScoreScript(Engine::Node& node) : Behaviour(node) {}

    // Builds the places, once.
    void init();
    void setNumber(int score);
    // Count-up effect: score is the amount to add ("addNum", "delay",
    // "callback", "callbackTarget"). Pulse effect: score is the number.
    void TweenToNumber(int score, const Hashtable& Value);
    void ReInit(int InitScore);
    float getpositionX(int p, int weiNum) const;
    void Dispose();
    bool disposed() const { return disposed_; }
    // init() has run.
    bool built() const { return built_; }

    std::string num;
    std::string Effect_Link;
    std::string Name;
    int wei = 0;
    std::string SortName;
    int SortId = 0;
    bool showAll = false;
    std::string align = "center";
    float numWidth = 0.5f;
    float Sale = 1;

    std::vector<Handle<Num>> NumList;
    int currentScore = 0;
    Handle<NumEffect> NumTween;

protected:
    void onBind(const Hashtable& fields) override;
    void onEndOfLife() override { disposed_ = true; }

private:
    enum class EffectKind { None, CountUp, Pulse, Unknown };
    EffectKind effectKind() const;
    static EffectKind kindOf(NumEffect& effect);
    bool createEffect(const Hashtable& value);
    // The trace's line for a new number to show or count to (once for a
    // number asked for twice in a row).
    void traceTarget(int value);

    std::vector<Num*> scratch_;
    EffectKind effectKind_ = EffectKind::None;  // of NumTween, while it lives
    Effects::ScoreAlign alignment_ = Effects::ScoreAlign::Center;
    std::optional<int> tracedTarget_;
    bool built_ = false;
    bool disposed_ = false;
};
