#pragma once
// The view of a level: turns the rules' events into bubble graphics, motion
// and sound on the playing page, and the player's pointer (and the page's
// keys) into aim, shots and swaps. It keeps no rule state of its own: it
// reads the logic's status and bubble fields and calls only shoot(),
// swapBubbles() and the aim fields.
//
// Field units become game-area units by one factor W, the game area's width
// (468 design units at scale 1): a field point (x, y) is drawn at
// (x * W, y * W) inside the game area.
//
// One graphic per Bubble object, made the first time an event names the
// bubble and kept for the level: a slot's graphic loses its ball after its
// burst and gets a new one when the slot is filled again; the shot bubble's
// graphic is refreshed at the launcher for every shot.
//
// Made by the page after the logic and before start(), so its handlers run
// after the logic's. The page disposes it when the level is left.
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/DynamicObject.hpp"
#include "core/Event.hpp"
#include "core/Object.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "game/GameLogic.hpp"

class AimGuideView;
class Bubble;
class IGamePage;
class upcomingBubble;

class GameView : public Object {
public:
    static constexpr float BUBBLE_TOUCH_MAX_BOUNCE_AMOUNT = 0.5f;
    static constexpr int NUM_BOTTOM_BUBBLES = 6;
    static constexpr float BUBBLE_SNAP_TWEEN_DURATION = 0.15f;
    static constexpr float BUBBLE_BURST_INITIAL_DELAY = 0.01f;
    static constexpr float BUBBLE_BURST_PER_BUBBLE_DELAY = 0.1f;
    static constexpr float BUBBLE_DROP_INITIAL_DELAY = 0.01f;
    static constexpr float BUBBLE_DROP_PER_BUBBLE_DELAY = 0.1f;
    static constexpr int BONUS_SOUND_EVERY_BUBBLE = 5;
    // Pointer positions at or below this design y neither aim nor shoot.
    static constexpr float POINTER_LIMIT_Y = 622.0f;
    // The game area's source size, design units.
    static constexpr float GAME_AREA_WIDTH = 468.0f;
    static constexpr float GAME_AREA_HEIGHT = 614.0f;
    // Keys and buttons turn the arm no further than this either way
    // (degrees): inside the pointer's open range of -90 to 90, short of
    // the flat angles where a shot only bounces from wall to wall.
    static constexpr float KEY_AIM_LIMIT = 85.0f;
    // Seconds the launcher's new bubble takes to glide over from the
    // preview on a swap.
    static constexpr float SWAP_GLIDE_SECONDS = 0.2f;

    // The page must be the display object that implements IGamePage (see
    // IGamePage::pageObject); both it and the logic outlive the view.
    GameView(IGamePage& game, GameLogic& gameLogic);
    ~GameView() override;
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    void initViewComponents();
    // Degrees, 0 straight up, positive to the right (clockwise on screen).
    void setShootingArm(float angle);
    void onMouseMove();
    void onMouseDown();

    // --- beyond the pointer's aim and shot ---------------------------------
    // A press on the game area (its launcher pads included): on the next
    // bubble it swaps, anywhere else it aims at once, so a press and its
    // release in one frame shoot where the press was. A press that swapped
    // neither aims nor shoots. A cancelled press (focus lost) ends without
    // a shot.
    void onPress();
    void onPressCancelled();
    // The launcher's bubble and the next one change places (the logic's
    // swapBubbles); false while a shot flies or the level is not running.
    bool swapBubbles();
    // Keys and buttons: the arm turns by degrees (positive to the right),
    // within KEY_AIM_LIMIT; fire() shoots at the arm's angle.
    void turnShootingArm(float degrees);
    void fire();
    void updateBubble(Bubble& bubble, std::string_view message, const DynamicObjectRef& data);
    upcomingBubble* createBubbleUpcoming(Bubble& bubble);
    void insertBubbleGraphic(upcomingBubble& vo, const Bubble& bubble);
    void removeBubbleGraphic(upcomingBubble& vo);
    void updateUpcomingBubbles(std::string_view upcoming, int shotsLeft);
    void removeAllBubbles();
    void Dispose();

    // The graphic of a bubble, or null; how many graphics are kept.
    upcomingBubble* bubbleGraphic(const Bubble& bubble) const;
    std::size_t numBubbleGraphics() const { return _bubbleVOs.size(); }
    // W: design units per field unit; 0 without a game area.
    float fieldScale() const;
    // The level's aim guide (null once disposed): it follows every
    // setShootingArm; an input that ends an aim without a shot (a cancel)
    // calls its aimEnded().
    AimGuideView* aimGuide() const { return _aimGuide.get(); }

    // Event handlers.
    void onBubbleBursted(Tavolin::Core::Events::Event& e);
    void onBubbleDropped(Tavolin::Core::Events::Event& e);
    void onBubbleSnapped(Tavolin::Core::Events::Event& e);
    void onBubbleTouched(Tavolin::Core::Events::Event& e);
    void onBubbleEnabled(Tavolin::Core::Events::Event& e);
    void onBubbleDisabled(Tavolin::Core::Events::Event& e);
    void onBubblePositionUpdated(Tavolin::Core::Events::Event& e);
    void onBubbleShot(Tavolin::Core::Events::Event& e);
    void onBubbleBounced(Tavolin::Core::Events::Event& e);
    void onScoreUpdated(Tavolin::Core::Events::Event& e);
    void onNewRow();
    void onUpcomingBubblesUpdated(Tavolin::Core::Events::Event& e);
    void onBubblesSwapped();

private:
    struct IdHash {
        std::size_t operator()(ObjectId id) const noexcept {
            // In 64 bits first: size_t is 32 bits wide in the browser build.
            return static_cast<std::size_t>((static_cast<std::uint64_t>(id.generation) << 32) ^ id.index);
        }
    };

    // The page while its display object lives; null afterwards.
    IGamePage* page() const { return _pageObject ? _viewObject : nullptr; }
    void playSound(int id);
    void fromEData(Tavolin::Core::Events::Event& e, std::string_view message);
    void fromBubble(Tavolin::Core::Events::Event& e, std::string_view message);
    struct BubbleGraphic;
    // entry: the bubble's entry of the graphics when the caller has it.
    void scheduleBurst(Bubble& bubble, upcomingBubble& vo, BubbleGraphic* entry, const DynamicObjectRef& data,
                       float initial, float each);
    void touch(Bubble& bubble, upcomingBubble& vo, const DynamicObjectRef& data);
    void place(upcomingBubble& vo, const Tavolin::Core::Utils::Point& fieldPos);
    bool pressOnPreview() const;
    void addPressHandlers();
    void removePressHandlers();
    // A swap's glide ends where it is: the shot leaves from the launcher.
    void endSwapGlide(upcomingBubble& vo);
    template <class F>
    void forEachHandler(F&& f);
    void addHandlers();
    void removeHandlers();

    IGamePage* _viewObject;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> _pageObject;
    Handle<GameLogic> _gameLogic;
    // A bubble's graphic, and the delayed call of its last burst: filled
    // again for its next burst once nothing holds it any more (a burst
    // books a hundred calls in one frame).
    struct BubbleGraphic {
        Handle<upcomingBubble> vo;
        DynamicObjectRef burstCall;
        HashtableRef burstPara;  // the call's "callbackPara"
        ObjectId burstTarget;    // the call's "target"
    };
    // The delayed call that bursts the bubble's graphic at burstIndex, kept
    // in g when there is one.
    DynamicObjectRef burstCall(BubbleGraphic* g, Bubble& bubble, upcomingBubble& vo, Engine::Node& target,
                               int burstIndex);
    std::unordered_map<ObjectId, BubbleGraphic, IdHash> _bubbleVOs;
    bool _handlersOn = false;
    bool _disposed = false;
    std::unique_ptr<AimGuideView> _aimGuide;
    // The press in progress began on the next bubble.
    bool _pressIsSwap = false;
};
