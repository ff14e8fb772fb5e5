#pragma once
// What the game view needs from the page it plays on: the event channel the
// rules announce on, the game area (parent of every bubble graphic and
// receiver of the aiming pointer), the launcher, the six graphics of the
// bottom row, the level's delayed-call scheduler, the sound player, a fresh
// bubble graphic on request, and the score display.
//
// The playing page implements it next to its display-object base, so the
// view (and a bubble graphic, through its root) reaches it from the page's
// own display object. The page owns everything it hands out here; the view
// keeps nothing of it beyond one call except through handles.
class GameChannel;
class SoundBase;
class Timeout;
class upcomingBubble;

namespace Tavolin::Core::Display {
class DisplayObjectContainer;
class Sprite;
}  // namespace Tavolin::Core::Display

class IGamePage {
public:
    static constexpr int NUM_ROW_GRAPHICS = 6;

    virtual ~IGamePage() = default;

    // The page's display object: the pointer is read in its coordinates,
    // and its node receives the scheduled burst steps ("TimeOutBurst").
    virtual Tavolin::Core::Display::DisplayObjectContainer& pageObject() = 0;
    // Where the rules dispatch every bubble and game event.
    virtual GameChannel& gameChannel() = 0;
    virtual Tavolin::Core::Display::Sprite* gameArea() = 0;
    virtual Tavolin::Core::Display::Sprite* shootingArm() = 0;
    // "upcomingBubble1" .. "upcomingBubble6" by number 1 .. 6: the preview
    // first, then the shots-left markers. Null when not made (or a number
    // out of range).
    virtual upcomingBubble* upcomingBubbleAt(int number) = 0;
    virtual Timeout* timeoutObject() = 0;
    virtual SoundBase* soundPlayer() = 0;
    // A new bubble graphic from the page's bubble template, not yet added
    // anywhere; null (with a log line) when the template is missing.
    virtual upcomingBubble* CreateSymbolBubble() = 0;
    // The series score: counts the score display up (or sets it).
    virtual void score(int value) = 0;
};
