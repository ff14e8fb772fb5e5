#pragma once
// The number effect of a score display: a display object whose paced frame
// event shows a change of the number. The display picks the variant by the
// effect's Name ("ChangeTweenNum" counts up, "SaleTweenNum" pulses), not by
// overriding: each class has its own init, Change and Dispose, and a plain
// NumEffect (Name "NumEffect", or any other name from the template) does
// nothing when asked.
//
// Template field: "Name" (text) replaces the class's own name.
#include <string>

#include "display/DisplayObject.hpp"

class GameScoreScript;

class NumEffect : public Tavolin::Core::Display::DisplayObject {
public:
    explicit NumEffect(Engine::Node& node) : DisplayObject(node) {}

    void init(GameScoreScript& target, int score, const Hashtable& value);
    void Change(const Hashtable& value) { (void)value; }
    void reInit() { score = 0; }
    void reInit(int initScore) { (void)initScore; }
    // Shows score on the target display.
    void ShowScore();
    void Dispose();

    Handle<GameScoreScript> Target;
    int score = 0;
    std::string Name = "NumEffect";

protected:
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { NumEffect::Dispose(); }
    void disposeOnEndOfLife() override { NumEffect::Dispose(); }
};
