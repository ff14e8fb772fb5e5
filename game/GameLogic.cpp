/*
 * Runs the rules of one level on a grid of bubble slots. start() or startFrom() fills the grid and
 * starts the frame loop; a tick moves the shot, and its position event leads through
 * onBubblePositionUpdated() to the snap test. A landing bursts and drops bubbles or counts a miss,
 * may push in new rows, and then loads the next shot unless the level has ended. Colour counts
 * follow the enable and disable events, so slots must be filled and emptied through
 * Bubble::enable() and disable(). Since much of this runs inside event handlers, _gameStatus is
 * tested again after steps that may end the level.
 */
#include "game/GameLogic.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/EData.hpp"
#include "core/Log.hpp"
#include "core/Saturating.hpp"
#include "game/BubbleMessage.hpp"
#include "game/GameMessage.hpp"
#include "game/GeomUtil.hpp"

using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::Point;
using Tavolin::Core::Utils::saturatingAdd;

namespace {

void trace(std::string_view msg) { Log::trace(msg, true); }

// The list pointer is dereferenced unchecked, so v must hold a list; checkRestPoint() tests that
// before it calls.
std::vector<std::string> readTexts(const Value& v) {
    std::vector<std::string> out;
    for (const Value& item : *v.asList()) out.push_back(item.asText());
    return out;
}

std::vector<int> readInts(const Value& v) {
    std::vector<int> out;
    for (const Value& item : *v.asList()) out.push_back(item.asInt());
    return out;
}

}  // namespace

GameLogic::GameLogic(GameChannel& game, DynamicObjectRef constantsData, int iscore, int level)
    : FrameLoop(game), _constants(std::move(constantsData)), _score(iscore), _level(level) {
    _numCols = constants("numBubblesPerRow").asInt();
    _numRows = constants("numMaxRows").asInt();
    _bubblePadding = constants("bubblePadding").asFloat();
    const float spacingPercentage = constants("bubbleSpacingPercentage").asFloat();
    _maxMissesUntilNewRow = constants("missesUntilNewRow").asInt();
    _pointsPerBubble = readInts(constants("pointsPerBubble"));
    _bubbleTypes = readTexts(constants("bubbleTypes"));
    _numStartRows = constants("numStartRows").asInt();
    _bubbleSneak = constants("bubbleSneak").asFloat();
    _bubbleSpeed = constants("bubbleSpeed").asFloat();
    _buubbleaddmode = constants("buubbleaddmode").asInt();
    // Later code relies on this: the row step reads _bubbles[0], and a random colour is taken by
    // index from _bubbleTypes. Throwing here comes before the listeners are registered, so nothing
    // has to be undone, as the destructor does not run for a constructor that throws.
    if (_numCols < 1 || _numRows < 1 || _bubbleTypes.empty()) {
        throw std::invalid_argument("GameLogic: the level needs at least one row, one column and one colour");
    }

    // The extra half slot makes room for the indented rows. With 12 columns and no padding a slot
    // is 1 / 12.5 = 0.08 wide, and the last centre of an indented row lies at 0.96. A spacing
    // share of 0.25 splits those 0.08 into a diameter of 0.064 and a gap of 0.016.
    _bubbleDiameterPlusSpacing = (1 - 2 * _bubblePadding) / (static_cast<float>(_numCols) + 0.5f);
    _bubbleDiameter = _bubbleDiameterPlusSpacing / (spacingPercentage + 1);
    _bubbleRadius = _bubbleDiameter * 0.5f;
    _bubbleSpacing = _bubbleDiameterPlusSpacing - _bubbleDiameter;
    _missesUntilNewRow = _maxMissesUntilNewRow;
    totalsType = static_cast<int>(_bubbleTypes.size());
    _ceilingCandidates.reserve(static_cast<std::size_t>(_numCols));
    _candidateScratch.reserve(_bubbleTypes.size());

    // Registered before any slot is filled, so the counts include the very first bubbles.
    _game->addEventListener(BubbleMessage::NOTIFY_BUBBLE_ENABLED, handler<&GameLogic::onBubbleEnabled>(this));
    _game->addEventListener(BubbleMessage::NOTIFY_BUBBLE_DISABLED, handler<&GameLogic::onBubbleDisabled>(this));
    _game->addEventListener(BubbleMessage::NOTIFY_BUBBLE_POSITION_UPDATED,
                            handler<&GameLogic::onBubblePositionUpdated>(this));
    _handlersRegistered = true;
}

GameLogic::~GameLogic() { Dispose(); }

// An unknown key is traced and comes back as an empty Value; nothing is thrown here.
Value GameLogic::constants(std::string_view key) const {
    Value v = _constants ? _constants->Get(key) : Value();
    if (v.isEmpty()) {
        trace("Error in game! Tried to retrieve unknown field in game constants! key=" + std::string(key));
    }
    return v;
}

void GameLogic::start() {
    // The status has to be set first, because fetchNextBubble() returns at once in any other
    // state. The bubbles come before the fetch, which needs the launcher's bubble and the colour
    // counts.
    _gameStatus = GAME_STATUS_STARTED;
    createBubbles();
    fetchNextBubble();
    FrameLoop::start();
}

GameLogic::RestPoint GameLogic::restPoint() const {
    RestPoint p;
    restPoint(p);
    return p;
}

void GameLogic::restPoint(RestPoint& p) const {
    // One flag describes all rows, since the indentation alternates from row to row and
    // createSlots() rebuilds it from the first.
    p.row0Indented = !_rowIndentation.empty() && _rowIndentation[0];
    // Cells are overwritten in place and the surplus cut off at the end, so
    // the vector and the cells' texts keep their storage from save to save.
    p.cells.reserve(_bubbles.size() * static_cast<std::size_t>(std::max(_numCols, 0)));
    std::size_t n = 0;
    for (int r = 0; r < static_cast<int>(_bubbles.size()); ++r) {
        for (int c = 0; c < _numCols; ++c) {
            const Bubble& b = bubbleAt(r, c);
            if (!b.enabled()) continue;
            if (n == p.cells.size()) p.cells.emplace_back();
            RestPoint::Cell& cell = p.cells[n++];
            cell.row = r;
            cell.col = c;
            cell.type = b.type();
        }
    }
    p.cells.resize(n);
    p.current = _currentBubbleType;
    p.upcoming = _upcomingBubbleType;
    p.numMissed = _numMissed;
    p.missesUntilNewRow = _missesUntilNewRow;
}

// Returns an empty text when the point can be restored, otherwise the first reason against it.
// startFrom() takes its point as given, so one from outside should pass here first.
std::string GameLogic::checkRestPoint(const DynamicObject& constantsData, const RestPoint& p) {
    const Value typesValue = constantsData.Get("bubbleTypes");
    const Value rowsValue = constantsData.Get("numMaxRows");
    const Value colsValue = constantsData.Get("numBubblesPerRow");
    const Value missesValue = constantsData.Get("missesUntilNewRow");
    if (!typesValue.asList() || !rowsValue.isNumber() || !colsValue.isNumber() || !missesValue.isNumber()) {
        return "the level's constants lack the field's size";
    }
    const std::vector<std::string> types = readTexts(typesValue);
    const int numRows = rowsValue.asInt();
    const int numCols = colsValue.asInt();
    const int maxMisses = missesValue.asInt();
    if (numRows < 1 || numCols < 1) return "the level has no field";
    const auto isColour = [&](const std::string& t) { return std::find(types.begin(), types.end(), t) != types.end(); };
    std::vector<bool> taken(static_cast<std::size_t>(numRows) * static_cast<std::size_t>(numCols), false);
    // Index 0 stands for the launcher's colour and 1 for the next one. They may be the same
    // colour, and then a single cell sets both.
    bool onField[2] = {false, false};
    for (const RestPoint::Cell& c : p.cells) {
        // The last row is the losing line: a level at rest never has a
        // bubble there.
        if (c.row < 0 || c.row >= numRows - 1 || c.col < 0 || c.col >= numCols) {
            return "slot (" + std::to_string(c.row) + ", " + std::to_string(c.col) + ") is outside the field";
        }
        // Slots are numbered row by row: with 10 columns, row 2 and column 3 give 23.
        const auto i = static_cast<std::size_t>(c.row) * static_cast<std::size_t>(numCols) +
                       static_cast<std::size_t>(c.col);
        if (taken[i]) return "slot (" + std::to_string(c.row) + ", " + std::to_string(c.col) + ") is given twice";
        taken[i] = true;
        if (!isColour(c.type)) return "\"" + c.type + "\" is no colour of this level";
        if (c.type == p.current) onField[0] = true;
        if (c.type == p.upcoming) onField[1] = true;
    }
    if (p.cells.empty()) return "the field is empty";
    if (!onField[0] || !onField[1]) return "the launcher's or the next colour is not on the field";
    // The threshold counts down from the maximum and is reset to at most
    // the maximum plus the colours above 6: never above maximum + rows.
    if (p.missesUntilNewRow < 1 || p.missesUntilNewRow > maxMisses + numRows) {
        return "misses until a new row out of range";
    }
    // New rows come when the count equals the threshold, so a restored count must still be below
    // it. For a threshold of 5 that means 0 to 4; a larger count would step past the comparison.
    if (p.numMissed < 0 || p.numMissed >= p.missesUntilNewRow) return "miss count out of range";
    return {};
}

void GameLogic::startFrom(const RestPoint& p) {
    _gameStatus = GAME_STATUS_STARTED;
    createSlots(p.row0Indented);
    // Going through enable() sends the events that fill the colour counts, which createSlots() has
    // just set to zero.
    for (const RestPoint::Cell& c : p.cells) bubbleAt(c.row, c.col).enable(c.type, calcBubblePos(c.col, c.row));
    // Empty slots get their positions here as well; findSnapTarget() measures distances to them
    // when it looks for a landing place.
    updateAllPositions();
    updateAllNeighbors();
    _currentBubble = std::make_unique<Bubble>(*_game, _bubbleRadius, true);
    _numMissed = p.numMissed;
    _missesUntilNewRow = p.missesUntilNewRow;
    _currentBubbleType = p.current;
    _upcomingBubbleType = p.upcoming;
    _currentBubble->enable(_currentBubbleType, _shootingArmPos);
    announceUpcoming();
    FrameLoop::start();
}

void GameLogic::shoot() {
    if (canShoot()) _currentBubble->shoot(_shootingArmAngle, _bubbleSpeed);
}

bool GameLogic::canShoot() const {
    return _gameStatus == GAME_STATUS_STARTED && _currentBubble && !_currentBubble->moving();
}

// Enabling the bubble again where it stands announces its new colour. The colour counts do not
// change, because the launcher's bubble is free-floating and countBubble() skips it. A shot in
// flight cannot be swapped.
bool GameLogic::swapBubbles() {
    if (!canShoot() || !_currentBubble->enabled()) return false;
    std::swap(_currentBubbleType, _upcomingBubbleType);
    _currentBubble->enable(_currentBubbleType, _currentBubble->pos());
    announceUpcoming();
    _game->dispatch(GameMessage::NOTIFY_BUBBLES_SWAPPED);
    return true;
}

// Counts the level's colours that still have a bubble in the grid. Points, the number of new rows
// and the miss threshold depend on it.
int GameLogic::GetTypesOnField() const {
    int n = 0;
    for (int i = 0; i < _bubbleCount.Count(); ++i) {
        if (_bubbleCount.GetAt(i).asInt() > 0) ++n;
    }
    return n;
}

int GameLogic::bubbleCount(std::string_view type) const {
    const Value v = _bubbleCount.Get(type);
    return v.isEmpty() ? 0 : v.asInt();
}

void GameLogic::removeHandlers() {
    if (!_handlersRegistered) return;
    _handlersRegistered = false;
    _game->removeEventListener(BubbleMessage::NOTIFY_BUBBLE_ENABLED, handler<&GameLogic::onBubbleEnabled>(this));
    _game->removeEventListener(BubbleMessage::NOTIFY_BUBBLE_DISABLED, handler<&GameLogic::onBubbleDisabled>(this));
    _game->removeEventListener(BubbleMessage::NOTIFY_BUBBLE_POSITION_UPDATED,
                               handler<&GameLogic::onBubblePositionUpdated>(this));
}

// May run twice, as when the destructor follows an explicit call: the handlers are removed once,
// and the loop is stopped only while it runs. The handlers go first, so nothing later in the
// teardown can start a snap test.
void GameLogic::Dispose() {
    removeHandlers();
    destroyBubbles();
    _constants.reset();
    if (running()) stop();
}

Bubble& GameLogic::bubbleAt(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(_bubbles.size()) || col < 0 || col >= _numCols) {
        throw std::out_of_range("GameLogic: slot (" + std::to_string(row) + ", " + std::to_string(col) +
                                ") is outside the grid");
    }
    return *_bubbles[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

bool GameLogic::rowIndented(int row) const {
    if (row < 0 || row >= static_cast<int>(_rowIndentation.size())) {
        throw std::out_of_range("GameLogic: row " + std::to_string(row) + " is outside the grid");
    }
    return _rowIndentation[static_cast<std::size_t>(row)];
}

// Searches by address, because rows move down when new ones arrive and a bubble does not know its
// slot. The launcher's bubble is in no slot and gives nullopt.
std::optional<std::pair<int, int>> GameLogic::slotOf(const Bubble* b) const {
    for (std::size_t r = 0; r < _bubbles.size(); ++r) {
        for (std::size_t c = 0; c < _bubbles[r].size(); ++c) {
            if (_bubbles[r][c].get() == b) return std::pair<int, int>(static_cast<int>(r), static_cast<int>(c));
        }
    }
    return std::nullopt;
}

Point GameLogic::calcBubblePos(int col, int row) const {
    const float d = _bubbleDiameterPlusSpacing;
    // A centre lies half a slot into its column, or a whole slot when the row is indented. The row
    // step of 0.866, about half the root of 3, puts diagonal neighbours one slot width apart. With
    // a width of 0.08 and no padding, column 0 of an indented row 1 is at about (0.08, 0.109).
    const float indent = rowIndented(row) ? 1.0f : 0.5f;
    return Point(_bubblePadding + (d * static_cast<float>(col) + d * indent),
                 _bubblePadding + (d * 0.5f + static_cast<float>(row) * 0.866f * d));
}

// --- the field -------------------------------------------------------------

void GameLogic::createSlots(bool row0Indented) {
    _bubbleCount.Clear();
    // Each colour needs its entry now, since countBubble() changes existing entries and adds none.
    for (const std::string& t : _bubbleTypes) _bubbleCount.Add(t, 0);
    _bubbles.clear();
    _rowIndentation.clear();
    for (int r = 0; r < _numRows; ++r) {
        std::vector<std::unique_ptr<Bubble>> row;
        row.reserve(static_cast<std::size_t>(_numCols));
        for (int c = 0; c < _numCols; ++c) row.push_back(std::make_unique<Bubble>(*_game, _bubbleRadius, false));
        _bubbles.push_back(std::move(row));
        // With false the odd rows are indented, with true the even ones, so adjacent rows always
        // differ.
        _rowIndentation.push_back((r % 2 == 1) != row0Indented);
    }
}

void GameLogic::createBubbles() {
    createSlots(false);
    for (int r = 0; r < std::min(_numStartRows, _numRows); ++r) {
        // All colours are allowed here: the counts start at zero, so a choice among colours on the
        // field would have nothing to go by at first.
        for (int c = 0; c < _numCols; ++c) placeBubble(c, r, true);
    }
    updateAllPositions();
    updateAllNeighbors();
    _currentBubble = std::make_unique<Bubble>(*_game, _bubbleRadius, true);
}

void GameLogic::destroyBubbles() {
    for (auto& row : _bubbles) {
        for (auto& b : row) b->Dispose();
    }
    if (_currentBubble) _currentBubble->Dispose();
    // The slots themselves live until the logic is destroyed: a listener that
    // still holds an event of this level must not find freed memory.
}

// The slot must be empty. Enabling a filled one would count the new bubble without taking the old
// one off.
void GameLogic::placeBubble(int col, int row, bool allowAllTypes) {
    const std::string& type = chooseNextRandomBubble(allowAllTypes);
    bubbleAt(row, col).enable(type, calcBubblePos(col, row));
}

void GameLogic::updateAllPositions() {
    for (int r = 0; r < _numRows; ++r) {
        for (int c = 0; c < _numCols; ++c) bubbleAt(r, c).pos(calcBubblePos(c, r));
    }
}

void GameLogic::updateAllNeighbors() {
    for (int r = 0; r < _numRows; ++r) {
        for (int c = 0; c < _numCols; ++c) updateBubbleNeighbors(c, r);
    }
}

void GameLogic::updateBubbleNeighbors(int col, int row) {
    Bubble& b = bubbleAt(row, col);
    b.removeNeighbors();
    if (col > 0) b.addNeighbor(&bubbleAt(row, col - 1));
    if (col < _numCols - 1) b.addNeighbor(&bubbleAt(row, col + 1));
    const bool indented = rowIndented(row);
    // An indented row sits half a slot further right, so its column 3 touches columns 3 and 4 in
    // the rows above and below, while column 3 of a plain row touches 2 and 3. This holds only as
    // long as adjacent rows differ in indentation.
    auto addRow = [&](int r) {
        if (indented) {
            b.addNeighbor(&bubbleAt(r, col));
            if (col < _numCols - 1) b.addNeighbor(&bubbleAt(r, col + 1));
        } else {
            if (col > 0) b.addNeighbor(&bubbleAt(r, col - 1));
            b.addNeighbor(&bubbleAt(r, col));
        }
    };
    if (row > 0) addRow(row - 1);
    if (row < _numRows - 1) addRow(row + 1);
}

const std::string& GameLogic::chooseNextRandomBubble(bool allowAllTypes) {
    auto& rng = _game->random();
    if (!allowAllTypes) {
        // Each entry of the level's colours is a candidate once, however many bubbles have it. The
        // pointers lead into _bubbleTypes, so the returned reference outlives this scratch list.
        _candidateScratch.clear();
        for (const std::string& t : _bubbleTypes) {
            if (bubbleCount(t) > 0) _candidateScratch.push_back(&t);
        }
        // With no colour left on the field there is nothing to choose among:
        // fall back to every colour of the level rather than index nothing.
        if (!_candidateScratch.empty()) {
            return *_candidateScratch[static_cast<std::size_t>(
                rng.nextInt(static_cast<int>(_candidateScratch.size())))];
        }
    }
    return _bubbleTypes[static_cast<std::size_t>(rng.nextInt(static_cast<int>(_bubbleTypes.size())))];
}

void GameLogic::fetchNextBubble() {
    if (_gameStatus != GAME_STATUS_STARTED) return;
    // Besides hiding the old shot this clears its moving flag, which enable() leaves alone and
    // canShoot() tests.
    if (_currentBubble->enabled()) _currentBubble->disable();
    // Listeners of the disable event may have ended the level, and then no new shot may be loaded.
    if (_gameStatus != GAME_STATUS_STARTED) return;

    std::string colour;
    if (_currentBubbleType.empty()) {
        colour = chooseNextRandomBubble(false);
    } else if (bubbleCount(_upcomingBubbleType) <= 0) {
        // The preview can go stale: if it shows red and the last red bubble has just burst, a red
        // shot could match nothing on the field.
        trace("Original upcoming bubble must be rejected, no longer exists on game field.");
        colour = chooseNextRandomBubble(false);
    } else {
        colour = _upcomingBubbleType;
    }
    _currentBubbleType = colour;
    _upcomingBubbleType = chooseNextRandomBubble(false);
    _currentBubble->enable(_currentBubbleType, _shootingArmPos);
    announceUpcoming();
}

void GameLogic::announceUpcoming() {
    auto data = makeRecord();
    data->Add("upcoming", _upcomingBubbleType);
    // With a threshold of 5 and 2 misses, 3 is sent: the misses left until new rows come.
    data->Add("left", _missesUntilNewRow - _numMissed);
    _game->dispatch(GameMessage::NOTIFY_UPCOMING_BUBBLES_UPDATED, Value(makeEData(std::move(data), nullptr)));
}

// --- the frame step ----------------------------------------------------------

void GameLogic::tick(float delta) {
    // The snap test is not called here; it runs from the position event that this movement sends.
    if (_currentBubble) _currentBubble->tick(delta);
    if (_gameStatus != GAME_STATUS_STARTED && _gameStatus != GAME_STATUS_LOST && _gameStatus != GAME_STATUS_WON) {
        trace("Unknown game status! status=" + std::to_string(_gameStatus));
    }
}

// Returns the empty slot where the shot at P with velocity V comes to rest, or null while it flies
// on. It finds the first bubble the path touches and picks a free neighbour of it. If no bubble is
// touched, an empty slot of the top row can serve, which is how a shot sticks to the ceiling.
Bubble* GameLogic::findSnapTarget(const Point& P, const Point& V) const {
    const float R = _bubbleRadius;
    // The shot is tested with a reduced radius so it can slip through narrow gaps: a sneak of 0.2
    // and a radius of 0.04 give 0.032, and contact starts at a distance of 0.072 instead of 0.08.
    const float a = (1 - _bubbleSneak) * R;
    // The factor is 1/30 s, the longest step Bubble::tick() allows. A lies half of that ahead of P
    // and B half behind, so the stretches tested in successive ticks of a straight flight leave no
    // gap.
    const Point step = V.multiply(0.033333335f);
    const Point A = P.add(step.multiply(0.5f));
    const Point B = P.subtract(step.multiply(0.5f));
    Point dir = V;
    dir.normalize();
    const Point perp = dir.perpendicular();
    const float boxMinX = std::min(A.x(), B.x()) - a;
    const float boxMinY = std::min(A.y(), B.y()) - a;
    const float boxMaxX = std::max(A.x(), B.x()) + a;
    const float boxMaxY = std::max(A.y(), B.y()) + a;

    float best = 1e8f;
    Point hitPoint;
    Bubble* hit = nullptr;
    _ceilingCandidates.clear();
    for (int row = _numRows - 1; row >= 0; --row) {
        const auto& slots = _bubbles[static_cast<std::size_t>(row)];
        // The slots of a row share its height (calcBubblePos) and radius: a
        // row the box misses is passed over whole, by the same test.
        const Bubble& first = *slots.front();
        if (boxMaxY < first.pos().y() - first.radius() || boxMinY > first.pos().y() + first.radius()) continue;
        for (int col = 0; col < _numCols; ++col) {
            Bubble* b = slots[static_cast<std::size_t>(col)].get();
            // Empty slots matter in row 0 alone, where they stand for the ceiling; elsewhere they
            // cannot stop a shot.
            if (row != 0 && !b->enabled()) continue;
            const float r = b->radius();
            const Point& c = b->pos();
            if (boxMaxX < c.x() - r || boxMaxY < c.y() - r || boxMinX > c.x() + r || boxMinY > c.y() + r) continue;
            // The second line runs through the slot's centre at right angles to the flight, so X
            // is the point of the flight line nearest to that centre.
            const auto X = GeomUtil::calcRayRayIntersection(A, B, c, c.add(perp));
            if (!X) continue;
            if (Point::distance(c, *X) > a + r) continue;
            if (b->enabled()) {
                // Measured from B, the rear end of the stretch, so the smallest value belongs to
                // the bubble reached first. Squared distances are enough for comparing.
                const float d2 = X->subtract(B).lengthSquared();
                if (d2 < best) {
                    best = d2;
                    hitPoint = *X;
                    hit = b;
                }
            } else {
                _ceilingCandidates.push_back(b);
            }
        }
    }

    if (hit) {
        // The contact point is moved back one radius against the flight, which favours a free slot
        // on the side the shot came from.
        const Point H = hitPoint.subtract(dir.multiply(_bubbleRadius));
        Bubble* target = nullptr;
        float nearest = 1e6f;
        for (Bubble* n : hit->neighbors()) {
            if (n->enabled()) continue;
            const float d2 = n->pos().subtract(H).lengthSquared();
            if (d2 < nearest) {
                nearest = d2;
                target = n;
            }
        }
        return target;  // none: the shot flies on and is tested again
    }
    if (!_ceilingCandidates.empty()) {
        // The flight line is cut with the ceiling at y = 0. Top row slots share their height, so
        // the nearest in x wins: with centres at 0.04, 0.12 and 0.20, a crossing at 0.13 takes the
        // second.
        const auto X0 = GeomUtil::calcRayRayIntersection(A, B, Point(0, 0), Point(1, 0));
        if (!X0) return nullptr;  // a flight along the ceiling line crosses it nowhere
        Bubble* target = nullptr;
        float nearest = 1e6f;
        for (Bubble* b : _ceilingCandidates) {
            const float d2 = b->pos().subtract(*X0).lengthSquared();
            if (d2 < nearest) {
                nearest = d2;
                target = b;
            }
        }
        return target;
    }
    return nullptr;
}

void GameLogic::checkForBubbleSnap() {
    Bubble& S = *_currentBubble;
    if (Bubble* target = findSnapTarget(S.pos(), S.speed())) {
        snapCurrentBubble(*target);
        return;
    }
    // A shot above the ceiling without a target is replaced, and _numMissed stays as it is.
    if (S.pos().y() < 0) {
        trace("Bubble collision failed (miss). Fetching new bubble...");
        fetchNextBubble();
    }
}

void GameLogic::snapCurrentBubble(Bubble& to) {
    Bubble& S = *_currentBubble;
    // The slot takes over the shot's colour, and the shot itself stays behind until it is
    // disabled. Filling the slot first puts it into the colour counts and lets the match walk
    // start from it.
    to.enable(S.type(), to.pos());
    Point dirValue = S.speed();
    dirValue.normalize();
    // Has to come before snap(): a burst disables the neighbours, and disabled ones get no touch
    // event. The direction is a normalised copy, so the shot's own speed is untouched.
    to.touchNeighbors(S.pos(), makePoint(dirValue), 0, nullptr);
    const Point landing = to.pos();
    const int n = to.snap(S.pos(), landing);

    // The same limit as Bubble::MATCHES_NEEDED_TO_BURST; the two must change together, or a burst
    // would be handled as a miss.
    if (n > 2) {
        // Drop indices continue after the burst ones: 4 burst and 2 dropped bubbles have indices 0
        // to 5, the same range givePoints(6) sums. The points come after the drop, so they use the
        // colours that remain.
        const int dropped = dropIsolatedBubbles(n);
        givePoints(n + dropped);
        bool cleared = true;
        for (const std::string& t : _bubbleTypes) {
            if (bubbleCount(t) >= 1) cleared = false;
        }
        if (cleared) {
            trace("All bubbles cleared!");
            // The shot is still enabled after handing over its colour, and no fetch follows to
            // take it away. The status changes last, as the game over event carries the score
            // already raised above.
            S.burst(0);
            activateGameStatus(GAME_STATUS_WON);
            return;
        }
        fetchNextBubble();
        return;
    }

    // Reached only without a burst: a group of three completed in the last row does not lose the
    // level.
    const auto slot = slotOf(&to);
    if (slot && slot->first == _numRows - 1) {
        trace("Snapped bubble to last row (killing line)!");
        activateGameStatus(GAME_STATUS_LOST);
        return;
    }
    _numMissed += 1;
    auto data = makeRecord();
    data->Add("_numMissed", _numMissed);
    _game->dispatch(GameMessage::NOTIFY_SHOT_MISSED, Value(makeEData(std::move(data), nullptr)));
    if (_numMissed == _missesUntilNewRow) {
        insertNewRows();
        _numMissed = 0;
        // Each round allows one miss less: from 5 it goes 4, 3, 2, 1. After that it is set by the
        // colours left: up to three give 2, and with a maximum of 5, four colours give 3 and six
        // give 5. The lower limit of 1 covers small maxima, such as four colours with a maximum of
        // 1.
        if (_missesUntilNewRow > 1) {
            _missesUntilNewRow -= 1;
        } else {
            const int t = GetTypesOnField();
            const int m = t <= 3 ? 2 : t + _maxMissesUntilNewRow - 6;
            _missesUntilNewRow = std::max(m, 1);
        }
    }
    // If the new rows lost the level, this returns without loading a shot.
    fetchNextBubble();
}

// Works in three passes: clear the marks, spread them from the top row through touching bubbles,
// then drop what is unmarked. The marks must be complete before the first drop, because dropping
// disables bubbles and would cut the walk short.
int GameLogic::dropIsolatedBubbles(int numBurstedBefore) {
    for (auto& row : _bubbles) {
        for (auto& b : row) {
            if (b->enabled()) b->markDisconnected();
        }
    }
    for (auto& b : _bubbles[0]) {
        if (b->enabled() && !b->connected()) b->markConnected();
    }
    int count = 0;
    for (auto& row : _bubbles) {
        for (auto& b : row) {
            if (b->enabled() && !b->connected()) {
                b->drop(numBurstedBefore + count);
                ++count;
            }
        }
    }
    return count;
}

int GameLogic::getBubbleBurstPoints(int i) const { return burstPoints(i, GetTypesOnField()); }

int GameLogic::burstPoints(int i, int typesOnField) const {
    if (_pointsPerBubble.empty()) return 0;
    float ratio = static_cast<float>(typesOnField) / static_cast<float>(totalsType);
    // A cleared field has no colours left and would make the winning shot worth nothing, so a
    // tenth is used.
    if (ratio == 0) ratio = 0.1f;
    const int last = static_cast<int>(_pointsPerBubble.size()) - 1;
    // Bubbles beyond the end of the list earn its last value: with four entries, index 9 reads
    // entry 3.
    const int value = _pointsPerBubble[static_cast<std::size_t>(std::clamp(i, 0, last))];
    // Level and carried score come from outside (a command line, a stored
    // game): the points stop at the int limit instead of overflowing.
    const float points = std::ceil(ratio * static_cast<float>(value) * static_cast<float>(_level));
    // The limit is 2 to the power of 31, as a float cannot hold INT_MAX exactly. Converting a
    // float outside the int range is undefined, so the test has to come before the cast.
    if (points >= 2147483648.0f) return INT_MAX;
    return points < -2147483648.0f ? INT_MIN : static_cast<int>(points);
}

void GameLogic::givePoints(int numBursted) {
    // The field does not change while the points are summed: its colours
    // are counted once, not once a bubble.
    const int types = GetTypesOnField();
    int sum = 0;
    for (int i = 0; i < numBursted; ++i) sum = saturatingAdd(sum, burstPoints(i, types));
    auto data = makeRecord();
    data->Add("newScore", saturatingAdd(_score, sum));
    data->Add("oldScore", _score);
    data->Add("numBursted", numBursted);
    // Sent before _score changes, so a listener that needs the new score should take it from the
    // record.
    _game->dispatch(GameMessage::NOTIFY_SCORE_UPDATED, Value(makeEData(std::move(data), nullptr)));
    _score = saturatingAdd(_score, sum);
}

void GameLogic::insertNewRows() {
    _game->stopMoveTweens();
    const int t = GetTypesOnField();
    int rows = 1;
    // Fewer colours on the field bring more rows. Modes 2 and 3 have their own numbers and other
    // modes take the last one: with two colours that is 4, 5 or 3 rows.
    switch (t) {
        case 2: rows = _buubbleaddmode == 2 ? 4 : _buubbleaddmode == 3 ? 5 : 3; break;
        case 3: rows = _buubbleaddmode == 2 ? 3 : _buubbleaddmode == 3 ? 4 : 2; break;
        case 4: rows = _buubbleaddmode == 2 ? 2 : _buubbleaddmode == 3 ? 3 : 1; break;
        case 5: rows = _buubbleaddmode == 2 ? 1 : _buubbleaddmode == 3 ? 2 : 1; break;
        default: rows = 1; break;
    }
    const auto last = static_cast<std::size_t>(_numRows - 1);
    for (int i = 0; i < rows; ++i) {
        // This row is about to become the top one. Emptying it through disable() takes its bubbles
        // off the counts before placeBubble() fills the slots again.
        for (auto& b : _bubbles[last]) {
            if (b->enabled()) b->disable();
        }
        // Rotating in reverse order brings the last row to the front and moves the others down
        // one: rows 0, 1, 2 become 2, 0, 1. The bubble objects stay the same, so pointers to them
        // remain valid.
        std::rotate(_bubbles.rbegin(), _bubbles.rbegin() + 1, _bubbles.rend());
        const bool lastFlag = _rowIndentation[last];
        // The flags move down with their rows, so bubbles keep their x position and only sink.
        for (std::size_t r = last; r > 0; --r) _rowIndentation[r] = _rowIndentation[r - 1];
        _rowIndentation[0] = lastFlag;
        // The new top row must differ from the one below it. With three rows the moved flag would
        // equal the old first one and break the alternation. A single row keeps its flag.
        if (_numRows > 1) _rowIndentation[0] = !_rowIndentation[1];
        for (int c = 0; c < _numCols; ++c) placeBubble(c, 0, false);
        // After the rotation both the positions and the neighbour links still describe the old
        // places, so they are renewed for each inserted row.
        updateAllPositions();
        updateAllNeighbors();
        for (auto& b : _bubbles[last]) {
            if (b->enabled()) {
                // The level ends as soon as a bubble reaches the last row; the remaining rows and
                // the new rows event are skipped.
                activateGameStatus(GAME_STATUS_LOST);
                return;
            }
        }
    }
    _game->dispatch(GameMessage::NOTIFY_NEW_ROWS);
}

void GameLogic::activateGameStatus(int status) {
    // Set before the event goes out, so its listeners already find the level ended and canShoot()
    // false.
    _gameStatus = status;
    if (status == GAME_STATUS_LOST || status == GAME_STATUS_WON) {
        auto data = makeRecord();
        data->Add("won", status == GAME_STATUS_WON);
        data->Add("score", _score);
        _game->dispatch(GameMessage::NOTIFY_GAME_OVER, Value(makeEData(std::move(data), nullptr)));
    }
}

// --- the logic's own listeners (registered first, so they run first) --------

void GameLogic::countBubble(const Event& e, int delta) {
    const auto* b = e.data().asObject<Bubble>();
    // The launcher's bubble is not part of the field and must not be counted.
    if (b == nullptr || b->freeFloat()) return;
    // The type is still readable after disable(), which is why the same lookup serves both
    // directions. A colour without an entry is ignored.
    if (Value* n = _bubbleCount.Find(b->type())) *n = Value(n->asInt() + delta);
}

void GameLogic::onBubbleEnabled(Event& e) { countBubble(e, 1); }
void GameLogic::onBubbleDisabled(Event& e) { countBubble(e, -1); }

void GameLogic::onBubblePositionUpdated(Event& e) {
    if (_gameStatus != GAME_STATUS_STARTED || !_currentBubble) return;
    // Slots send this event too when rows move, so the sender is compared with the shot before a
    // snap test starts.
    if (e.data().objectId() == _currentBubble->objectId()) checkForBubbleSnap();
}
