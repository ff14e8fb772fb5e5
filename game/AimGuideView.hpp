#pragma once
// The aim guide of a level: while the player aims, a dotted path from the
// launcher along the shot's flight, bouncing off the walls, to where it
// ends, and a faint ghost of the launcher's bubble in the slot it will snap
// into. The path and the slot come from AimGuide::predict, the rules' own
// movement step and hit test, so the ghost sits where the shot lands.
//
// Everything is made once per level, on the game area: one layer holding
// MAX_DOTS dots (the scene template "AimDot") and one ghost per colour of
// the level (the page's bubble graphic, faint). Aiming moves and shows
// them; nothing is made or freed per frame.
//
// An aim is in progress from an aim change (aimChanged, which the game view
// calls whenever the launcher turns) while the launcher's bubble is at rest,
// until the shot leaves ("bubble_shot"), the aim ends (aimEnded: the
// pointer let go, an aim cancelled) or the level ends ("game_over"). The
// prediction is made again only when the angle, the field or the
// launcher's colour changed since the last one.
//
// The setting "AimGuide" of the settings store (1 on, the default; 0 off;
// any other value is logged and counts as on) is read when an aim begins,
// so a change shows from the next aim on.
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/Event.hpp"
#include "core/Object.hpp"
#include "display/DisplayObject.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "game/AimGuide.hpp"
#include "game/GameLogic.hpp"
#include "game/upcomingBubble.hpp"

class IGamePage;

class AimGuideView : public Object {
public:
    static constexpr std::string_view SETTING_KEY = "AimGuide";
    static constexpr std::string_view DOT_LINK = "AimDot";
    static constexpr int MAX_DOTS = 96;
    // Design units between two dots; a path longer than MAX_DOTS of them
    // spreads its dots out.
    static constexpr float DOT_SPACING = 18.0f;
    // Design units from the launcher's centre to the first dot: the
    // launcher's arrow itself shows the first stretch.
    static constexpr float START_GAP = 118.0f;
    // A dot's size in design units (the "AimDot" template's).
    static constexpr float DOT_SIZE = 14.0f;
    static constexpr float GHOST_ALPHA = 0.5f;
    // No dot closer to the ghost's centre than this many bubble radii.
    static constexpr float GHOST_CLEARANCE = 1.3f;

    // The page must be the display object that implements IGamePage; both
    // it and the logic outlive the guide.
    AimGuideView(IGamePage& page, GameLogic& logic);
    ~AimGuideView() override;
    AimGuideView(const AimGuideView&) = delete;
    AimGuideView& operator=(const AimGuideView&) = delete;

    // The launcher turned (or was set again): an aim is in progress while
    // the launcher's bubble rests there; the guide follows the angle.
    void aimChanged();
    // The aim is over without a shot, or before one: the guide hides.
    void aimEnded();
    void Dispose();

    // What the guide shows: whether it is on screen, the last prediction,
    // how many dots are placed, and the ghost on screen (null when none).
    bool shown() const;
    const AimPrediction& prediction() const { return _prediction; }
    int numDotsShown() const { return _dotsShown; }
    const Tavolin::Core::Display::DisplayObject* dot(int i) const;
    const upcomingBubble* ghost() const;
    // Predictions made so far (each one a full flight).
    int numPredictions() const { return _predictions; }

    void onShot(Tavolin::Core::Events::Event& e);
    void onBubbleChanged(Tavolin::Core::Events::Event& e);
    void onNewRow();
    void onGameOver();

private:
    IGamePage* page() const { return _pageObject ? _page : nullptr; }
    void build();
    bool settingOn() const;
    // Predicts when anything changed, then places the dots and the ghost.
    void refresh();
    void placeDots(float w);
    void showGhost(float w);
    void hide();
    template <class F>
    void forEachHandler(F&& f);

    IGamePage* _page;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> _pageObject;
    Handle<GameLogic> _logic;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> _layer;
    std::vector<Handle<Tavolin::Core::Display::DisplayObject>> _dots;
    // One per colour of the level, in the order of its "bubbleTypes".
    std::vector<Handle<upcomingBubble>> _ghosts;
    AimPrediction _prediction;
    int _dotsShown = 0;
    int _ghostShown = -1;
    int _predictions = 0;
    // The game area's bottom edge in its own units; no dot below it.
    float _areaBottom = 0;

    bool _aiming = false;
    // The setting said off when this aim began: no guide until it ends.
    bool _suppressed = false;
    // An odd stored setting is logged once per level.
    mutable bool _settingReported = false;
    bool _fieldChanged = true;
    float _predictedAngle = 0;
    // Index in the level's colours of the launcher's bubble at the last
    // prediction; -1 when none.
    int _predictedType = -1;
    bool _handlersOn = false;
    bool _disposed = false;
};
