#pragma once
// The rules and state of one level: the hexagonal grid of slots hanging from
// the ceiling, the shot bubble, the colour counters, the score, the misses
// that bring new rows, and the status. Purely logical: it works in field
// units, moves the shot once per frame, and announces every change on the
// game's event channel; the view draws from those events.
//
// One GameLogic is one level: built, start()ed, Dispose()d when the level is
// left. The grid owns its slots; the rows are reordered (never reallocated)
// when new rows arrive, so a Bubble* stays valid for the whole level.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DynamicObject.hpp"
#include "core/Event.hpp"
#include "game/Bubble.hpp"
#include "game/FrameLoop.hpp"

class GameLogic : public FrameLoop {
public:
    using Point = Tavolin::Core::Utils::Point;

    static constexpr int GAME_STATUS_UNDEFINED = -1;
    static constexpr int GAME_STATUS_STARTED = 0;
    static constexpr int GAME_STATUS_LOST = 1;
    static constexpr int GAME_STATUS_WON = 2;

    GameLogic(GameChannel& game, DynamicObjectRef constantsData, int iscore, int level);
    ~GameLogic() override;

    void start();

    // The level between two shots, as a stored run keeps it: the enabled
    // grid bubbles, the ceiling row's indentation (the other rows alternate
    // from it), the launcher's and the next colour, the misses. Score and
    // level travel through the constructor, the random source with the
    // channel.
    struct RestPoint {
        struct Cell {
            int row = 0;
            int col = 0;
            std::string type;
            bool operator==(const Cell&) const = default;
        };
        bool row0Indented = false;
        std::vector<Cell> cells;  // rows top to bottom, columns left to right
        std::string current;
        std::string upcoming;
        int numMissed = 0;
        int missesUntilNewRow = 0;
        bool operator==(const RestPoint&) const = default;
    };
    // The state now; meaningful while the level runs and the shot rests.
    RestPoint restPoint() const;
    // The same, written over into: its storage (the cells and their texts)
    // is reused, so the save at every rest of the shot allocates nothing once
    // it has held a full field.
    void restPoint(RestPoint& into) const;
    // Empty when p fits a level of these constants (slots inside the grid
    // above the losing line, each once, colours of the level, launcher and
    // next colour on the field, counters in range), else what does not.
    static std::string checkRestPoint(const DynamicObject& constantsData, const RestPoint& p);
    // Instead of start(): the same status and frame loop, the field laid out
    // from p without a single random draw (no animation is asked for: every
    // bubble is simply enabled in its slot), then the launcher and the
    // "upcoming_bubbles_updated" announcement as at a fetch. p must have
    // passed checkRestPoint.
    void startFrom(const RestPoint& p);

    void shoot();
    // A shot fired now leaves: the level runs and the launcher's bubble is
    // at rest.
    bool canShoot() const;
    // The launcher's bubble and the next one change places, while the
    // launcher's rests (never during a flight): the same two colours the
    // rules chose, exchanged, and no random draw. Announced as a new
    // launcher bubble ("bubble_enabled"), a new preview
    // ("upcoming_bubbles_updated") and then "bubbles_swapped". False, and
    // nothing changed, when no shot could leave now.
    bool swapBubbles();
    // The constant under key; traces the unknown-field message when absent.
    Value constants(std::string_view key) const;
    int GetTypesOnField() const;
    void Dispose();
    void tick(float delta) override;

    const Point& shootingArmPos() const { return _shootingArmPos; }
    void shootingArmPos(const Point& p) { _shootingArmPos = p; }
    int gameStatus() const { return _gameStatus; }
    float shootingArmAngle() const { return _shootingArmAngle; }
    void shootingArmAngle(float degrees) { _shootingArmAngle = degrees; }
    int score() const { return _score; }
    int level() const { return _level; }

    // Read access for the view, tools and tests. bubbleAt throws
    // std::out_of_range for a slot outside the grid.
    int numRows() const { return _numRows; }
    int numCols() const { return _numCols; }
    Bubble& bubbleAt(int row, int col) const;
    bool rowIndented(int row) const;
    // Row and column of a grid slot; nullopt for the shot bubble or a stranger.
    std::optional<std::pair<int, int>> slotOf(const Bubble* b) const;
    Bubble* currentBubble() const { return _currentBubble.get(); }
    const std::string& currentBubbleType() const { return _currentBubbleType; }
    const std::string& upcomingBubbleType() const { return _upcomingBubbleType; }
    int numMissed() const { return _numMissed; }
    int missesUntilNewRow() const { return _missesUntilNewRow; }
    int maxMissesUntilNewRow() const { return _maxMissesUntilNewRow; }
    float bubbleRadius() const { return _bubbleRadius; }
    float bubbleDiameterPlusSpacing() const { return _bubbleDiameterPlusSpacing; }
    float bubbleDiameter() const { return _bubbleDiameter; }
    float bubbleSpacing() const { return _bubbleSpacing; }
    // "bubbleSpeed" and "bubbleSneak" as the constructor read them.
    float bubbleSpeed() const { return _bubbleSpeed; }
    float bubbleSneak() const { return _bubbleSneak; }
    const std::vector<std::string>& bubbleTypes() const { return _bubbleTypes; }
    // Enabled grid bubbles of a colour.
    int bubbleCount(std::string_view type) const;
    int totalsType = 5;

    Point calcBubblePos(int col, int row) const;
    int getBubbleBurstPoints(int i) const;

    // Where a shot at P flying with velocity V would land after this step:
    // the free slot it snaps into, or null while it flies on. Pure: it reads
    // the grid and changes nothing, so aim predictors use it too.
    Bubble* findSnapTarget(const Point& P, const Point& V) const;

private:
    // getBubbleBurstPoints for a field of that many colours.
    int burstPoints(int i, int typesOnField) const;
    void createBubbles();
    // The empty grid (row 0 indented as given, the rows below alternating)
    // and fresh counters.
    void createSlots(bool row0Indented);
    void destroyBubbles();
    void placeBubble(int col, int row, bool allowAllTypes);
    void updateAllPositions();
    void updateAllNeighbors();
    void updateBubbleNeighbors(int col, int row);
    const std::string& chooseNextRandomBubble(bool allowAllTypes);
    void fetchNextBubble();
    void announceUpcoming();
    void checkForBubbleSnap();
    void snapCurrentBubble(Bubble& to);
    int dropIsolatedBubbles(int numBurstedBefore);
    void givePoints(int numBursted);
    void insertNewRows();
    void activateGameStatus(int status);

    void onBubbleEnabled(Tavolin::Core::Events::Event& e);
    void onBubbleDisabled(Tavolin::Core::Events::Event& e);
    void onBubblePositionUpdated(Tavolin::Core::Events::Event& e);
    void countBubble(const Tavolin::Core::Events::Event& e, int delta);
    void removeHandlers();

    DynamicObjectRef _constants;
    int _numCols = 0;
    int _numRows = 0;
    float _bubblePadding = 0;
    float _bubbleDiameterPlusSpacing = 0;
    float _bubbleDiameter = 0;
    float _bubbleRadius = 0;
    float _bubbleSpacing = 0;
    float _bubbleSneak = 0;
    float _bubbleSpeed = 0;
    int _buubbleaddmode = 0;
    int _numStartRows = 0;
    int _maxMissesUntilNewRow = 0;
    int _missesUntilNewRow = 0;
    std::vector<int> _pointsPerBubble;
    std::vector<std::string> _bubbleTypes;
    Point _shootingArmPos;
    int _gameStatus = GAME_STATUS_UNDEFINED;
    float _shootingArmAngle = 0;
    DynamicObject _bubbleCount;
    std::vector<std::vector<std::unique_ptr<Bubble>>> _bubbles;
    std::vector<bool> _rowIndentation;
    std::unique_ptr<Bubble> _currentBubble;
    int _score = 0;
    int _level = 0;
    int _numMissed = 0;
    std::string _currentBubbleType;
    std::string _upcomingBubbleType;
    bool _handlersRegistered = false;

    // Scratch list of the hit test, kept so a frame step allocates nothing.
    mutable std::vector<Bubble*> _ceilingCandidates;
    std::vector<const std::string*> _candidateScratch;
};
