#pragma once
// A score that pops up where a bubble bursts: it grows in (0.3 s), drifts
// upwards for 12 ticks of 0.05 s while the rise slows, flickers on ticks 9 to
// 11, then shrinks away (0.3 s) and disposes itself, or, when it came from
// the scene's DisplayObjectPool, rests there for the next burst. The grow and shrink
// are engine-object scale tweens that end with the named messages
// "ScoreShow" and "Dispose" to the pop-up itself.
//
// Template field: "Txt", the score display (a child bound by name).
#include "display/DisplayObject.hpp"
#include "effects/GameScoreScript.hpp"

class PopScore_style final : public Tavolin::Core::Display::DisplayObject {
public:
    static constexpr int kTicks = 12;

    explicit PopScore_style(Engine::Node& node) : DisplayObject(node) {}

    void init(int score);
    // Places the pop-up at design (x, y) and starts its rise from there.
    void SetFlashPostion(float x, float y);
    void ScoreShow();
    // The end of the shrink: back to the pool when it came from one.
    void ShrunkAway();
    void updateFrame();
    void stop();
    void play();
    void Dispose();

    Handle<GameScoreScript> Txt;
    int frame = 0;
    float yJian = 0.015f;
    float Jian_add = 0.0004f;
    float y1 = 0;

    const Engine::MessageTable* messages() const override;

protected:
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { PopScore_style::Dispose(); }
    void disposeOnEndOfLife() override { PopScore_style::Dispose(); }

private:
    // The node's scale before its first grow (the grow and shrink run from
    // and to nothing; a pop-up used again starts from this).
    Engine::Vec3 restScale_{1, 1, 1};
    bool armed_ = false;
};
