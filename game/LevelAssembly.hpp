#pragma once
// One level on a playing page, built, run and released in one place: the
// seven graphics of the bottom row, the delayed-call scheduler, the level's
// constants record, its GameLogic and GameView, the game channel they meet
// on, and the burst steps the scheduler delivers. The game page holds one
// for its series of levels; the tools' level page holds one for the level it
// plays, so the view's tests run on the page's own assembly.
//
// A page makes one for its whole life and hands it its frame-control object
// once it has made it. Per level:
//   build()          the row (from "currentBubble_link", added to the page
//                    and placed), the scheduler (from "Timeout_link", added
//                    to the page, init), the constants, the game area's
//                    input on, then the logic before the view (the logic's
//                    handlers run first on every event);
//   start()          the logic starts (a page listening to the channel for
//                    the level's end adds its listener between the two);
//   burst()          one scheduled burst step (the page's "TimeOutBurst");
//   releaseEvents()  no listener left on the scheduler (stopped, disposed and
//                    forgotten), the game area (input off), the frame
//                    control and the channel: the level stops;
//   releaseLevel()   the view, then the logic, the row and the constants go.
// The two releases may come apart (a lost level: the first when its window
// opens, the second when it closes) and each is harmless when repeated.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/DynamicObject.hpp"
#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "core/Random.hpp"
#include "game/IGamePage.hpp"
#include "game/PageChannel.hpp"

class GameLogic;
class GameScoreScript;
class GameView;
class Timeout;
class upcomingBubble;

namespace Engine {
class Node;
}
namespace Tavolin::Core::Display {
class DisplayObject;
}

class LevelAssembly {
public:
    // What one burst step did.
    struct BurstStep {
        int burstIndex = 0;
        // The slot had been filled again since: nothing burst.
        bool skipped = false;
        // The graphic that played its burst; null when the step named none.
        upcomingBubble* graphic = nullptr;
        // The logic's points for the step, with the colours on the field at
        // this moment (0 when skipped or without a graphic).
        int points = 0;
    };

    // page: the display object implementing IGamePage whose node is
    // pageNode; it parents the row and the scheduler and outlives this.
    // random: the rules' random source, kept by reference. owner: names the
    // page in log lines.
    LevelAssembly(IGamePage& page, const Engine::Node& pageNode, Tavolin::Core::Utils::RandomSource& random,
                  std::string_view owner);
    ~LevelAssembly();
    LevelAssembly(const LevelAssembly&) = delete;
    LevelAssembly& operator=(const LevelAssembly&) = delete;

    // The template fields "currentBubble_link" and "Timeout_link"; a field
    // left out keeps its default.
    void bind(const Hashtable& fields);

    // constants null: the record LevelConstants builds for the level.
    void build(int level, int score, DynamicObjectRef constants = nullptr);
    void start();
    // Para: {"bubble", "vo", "burstIndex"}. Plays the burst sounds and the
    // graphic's "burst" unless the slot has been filled again. Empty (and
    // nothing done) when Para is no such table (logged) or no level is
    // built.
    std::optional<BurstStep> burst(const Value& Para);
    void releaseEvents();
    void releaseLevel();

    void gameAreaInput(bool on);
    // A new graphic from "currentBubble_link", not yet added anywhere; null
    // (logged) when the template is missing or makes none.
    upcomingBubble* createSymbolBubble();
    // 1 .. 6: "upcomingBubble1" .. "upcomingBubble6"; null out of range or
    // not made.
    upcomingBubble* upcomingBubbleAt(int number) const;

    GameChannel& channel() { return _channel; }
    GameLogic* logic() const { return _gameLogic.get(); }
    GameView* view() const { return _gameView.get(); }
    Timeout* timeoutObject() const { return _timeoutObject.get(); }
    upcomingBubble* currentBubble() const { return _currentBubble.get(); }
    const DynamicObjectRef& gameplayConstants() const { return _gameplayConstants; }

    // The score display's count-up step for an increase: 5 below 150, else
    // increase / 30.
    static int countUpStep(int increase);
    // The score display going from one series score to the next: counted up
    // by the increase, or set at once (never below 0) when lower.
    static void showScore(GameScoreScript* digits, int from, int to);

    std::string currentBubble_link = "upcomingBubble";
    std::string Timeout_link = "Timeout";
    // The carrier of the logic's frame events; the page makes it.
    Handle<Tavolin::Core::Display::DisplayObject> frameControl;

private:
    class Channel final : public PageChannel {
    public:
        Channel(LevelAssembly& level, const Engine::Node& pageNode, Tavolin::Core::Utils::RandomSource& random)
            : PageChannel(pageNode), level_(&level), random_(&random) {}
        Tavolin::Core::Utils::RandomSource& random() override { return *random_; }
        void stopMoveTweens() override;

    protected:
        Tavolin::Core::Display::DisplayObject* frameControlObject() const override;
        // Every event into the game's trace (when it is on).
        void onDispatch(int eventID, std::string_view eventName, const Value& data) override;

    private:
        LevelAssembly* level_;
        Tavolin::Core::Utils::RandomSource* random_;
    };

    void playSound(int id);

    IGamePage* _page;
    std::string _owner;
    Channel _channel;
    Handle<upcomingBubble> _currentBubble;
    std::array<Handle<upcomingBubble>, IGamePage::NUM_ROW_GRAPHICS> _upcomingBubbles;
    Handle<Timeout> _timeoutObject;
    DynamicObjectRef _gameplayConstants;
    std::unique_ptr<GameLogic> _gameLogic;
    std::unique_ptr<GameView> _gameView;
};
