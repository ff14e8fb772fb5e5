#include "game/SimBot.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"

namespace {

constexpr int MAX_FLIGHT_STEPS = 4000;
// Room for the rounding of the hit test's own arithmetic (its errors are
// near 1e-5 in field units; a slot is about 0.08 across).
constexpr float MARGIN = 1e-3f;
// The rules' frame step, as the simulator and the game run it.
constexpr float STEP_SECONDS = std::min(static_cast<float>(1.0 / 80.0), 1.0f / Bubble::MIN_TICK_FRAMERATE);
// Steps of a flight between two kept states.
constexpr int MARK_EVERY = 16;

// Sine and cosine of an angle in degrees, as the shot of the rules is aimed.
std::pair<float, float> sinCos(float degrees) {
    const double theta = static_cast<double>(degrees) / 180.0 * std::numbers::pi;
    return {static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta))};
}

}  // namespace

SimBot::SimBot() {
    for (int i = 0; i < ANGLE_COUNT; ++i) {
        const auto k = static_cast<std::size_t>(i);
        std::tie(sin_[k], cos_[k]) = sinCos(angleAt(i));
    }
}

float SimBot::angleAt(int i) {
    const int k = (i + 1) / 2;
    return (i % 2 == 1 ? 1.0f : -1.0f) * ANGLE_STEP * static_cast<float>(k);
}

// --- the flights ---------------------------------------------------------------

SimBot::Flight SimBot::fly(const Point& from, float sinA, float cosA, float speed, float radius,
                           std::vector<Step>& marks) {
    Flight f;
    f.firstMark = marks.size();
    Point pos = from;
    Point vel(sinA * speed, -cosA * speed);
    f.vy = vel.y();
    f.radius = radius;
    f.climb = -f.vy * STEP_SECONDS;
    marks.push_back({pos.x(), pos.y(), vel.x()});
    // Up to the first step above the ceiling: the hit test still runs on it.
    f.steps = MAX_FLIGHT_STEPS;
    for (int i = 1; i <= MAX_FLIGHT_STEPS; ++i) {
        Bubble::advance(pos, vel, radius, STEP_SECONDS);
        if (i % MARK_EVERY == 0) marks.push_back({pos.x(), pos.y(), vel.x()});
        if (pos.y() < 0) {
            f.steps = i;
            break;
        }
    }
    f.marks = marks.size() - f.firstMark;
    return f;
}

void SimBot::prepareFlights(const GameLogic& logic) const {
    Flights& k = flights_;
    const float speed = logic.constants("bubbleSpeed").asFloat();
    const float radius = logic.bubbleRadius();
    if (k.from.equals(logic.shootingArmPos()) && k.speed == speed && k.radius == radius) return;
    k.from = logic.shootingArmPos();
    k.speed = speed;
    k.radius = radius;
    k.marks.clear();
    for (std::size_t i = 0; i < k.flights.size(); ++i) {
        k.flights[i] = fly(k.from, sin_[i], cos_[i], speed, radius, k.marks);
    }
}

// --- the field, read once per choice -----------------------------------------

void SimBot::Field::read(const GameLogic& logic) {
    rows = logic.numRows();
    cols = logic.numCols();
    const auto n = static_cast<std::size_t>(rows * cols);

    slots.clear();
    byAddress.clear();
    enabled.assign(n, 0);
    enabledCount = 0;
    float slotRadius = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Bubble& b = logic.bubbleAt(r, c);
            const int i = static_cast<int>(slots.size());
            slots.push_back(&b);
            byAddress.emplace_back(&b, i);
            if (b.enabled()) {
                enabled[static_cast<std::size_t>(i)] = 1;
                ++enabledCount;
            }
            slotRadius = std::max(slotRadius, b.radius());
        }
    }
    std::sort(byAddress.begin(), byAddress.end());

    neighbourStart.clear();
    neighbourList.clear();
    for (const Bubble* b : slots) {
        neighbourStart.push_back(static_cast<int>(neighbourList.size()));
        for (const Bubble* nb : b->neighbors()) {
            const int j = slotNumber(nb);
            if (j >= 0) neighbourList.push_back(j);
        }
    }
    neighbourStart.push_back(static_cast<int>(neighbourList.size()));

    // The hit test looks at the slots whose circle meets a box around the
    // shot: half a step of 1/MIN_TICK_FRAMERATE s either way along its
    // velocity, widened by the shot's reach (1 - bubbleSneak) * R; and of
    // those only the ones within that reach plus their radius of the line of
    // flight count.
    const float speed = logic.constants("bubbleSpeed").asFloat();
    const float sneak = logic.constants("bubbleSneak").asFloat();
    halfStep = 0.5f / Bubble::MIN_TICK_FRAMERATE;
    reach = std::abs(1 - sneak) * logic.bubbleRadius() + slotRadius + MARGIN;
    cell = std::abs(speed) * halfStep + reach;
    perCell = 1 / cell;

    auto looksAt = [this](int r, int i) { return r == 0 || enabled[static_cast<std::size_t>(i)]; };
    bool any = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int i = r * cols + c;
            if (!looksAt(r, i)) continue;
            const Point& p = slots[static_cast<std::size_t>(i)]->pos();
            minX = any ? std::min(minX, p.x()) : p.x();
            maxX = any ? std::max(maxX, p.x()) : p.x();
            minY = any ? std::min(minY, p.y()) : p.y();
            maxY = any ? std::max(maxY, p.y()) : p.y();
            any = true;
        }
    }
    cellsX = any ? static_cast<int>(std::floor((maxX - minX) * perCell)) + 1 : 0;
    cellsY = any ? static_cast<int>(std::floor((maxY - minY) * perCell)) + 1 : 0;
    // Counting sort of the centres into their cells.
    cellStart.assign(static_cast<std::size_t>(cellsX * cellsY) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const int i = r * cols + c;
                if (!looksAt(r, i)) continue;
                const Point& p = slots[static_cast<std::size_t>(i)]->pos();
                const auto k = static_cast<std::size_t>(cellY(p.y()) * cellsX + cellX(p.x()));
                if (pass == 0) {
                    ++cellStart[k + 1];
                } else {
                    cellCentres[static_cast<std::size_t>(cellStart[k]++)] = p;
                }
            }
        }
        if (pass == 0) {
            for (std::size_t k = 1; k < cellStart.size(); ++k) cellStart[k] += cellStart[k - 1];
            cellCentres.resize(static_cast<std::size_t>(cellStart.back()));
        }
    }
    // The second pass moved every start to the next cell's; move them back.
    for (std::size_t k = cellStart.size() - 1; k > 0; --k) cellStart[k] = cellStart[k - 1];
    cellStart[0] = 0;

    valued.assign(n, 0);
    value.assign(n, 0);
}

int SimBot::Field::slotNumber(const Bubble* b) const {
    const auto it = std::lower_bound(byAddress.begin(), byAddress.end(), b,
                                     [](const std::pair<const Bubble*, int>& e, const Bubble* key) {
                                         return e.first < key;
                                     });
    return it != byAddress.end() && it->first == b ? it->second : -1;
}

int SimBot::Field::cellX(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - minX) * perCell)), 0, cellsX - 1);
}

int SimBot::Field::cellY(float y) const {
    return std::clamp(static_cast<int>(std::floor((y - minY) * perCell)), 0, cellsY - 1);
}

SimBot::Field::Reach SimBot::Field::reachOf(float vx, float vy) const {
    // The distance to the line of flight is measured times the speed.
    return {std::abs(vx) * halfStep + reach, std::abs(vy) * halfStep + reach, reach * std::sqrt(vx * vx + vy * vy)};
}

bool SimBot::Field::mayHit(const Step& from, const Step& to, float vy, const Reach& box) const {
    // The steps from `from` to `to` lie on one straight stretch of the
    // flight, so each is within half the stretch of its middle, on each
    // axis; one look around the middle with the box widened by that much
    // stands for all of them.
    const float x = 0.5f * (from.x + to.x), y = 0.5f * (from.y + to.y);
    const float bx = box.x + 0.5f * std::abs(to.x - from.x), by = box.y + 0.5f * std::abs(to.y - from.y);
    if (cellsX == 0 || x + bx < minX || x - bx > maxX || y + by < minY || y - by > maxY) return false;
    const int x0 = cellX(x - bx), x1 = cellX(x + bx);
    const int y0 = cellY(y - by), y1 = cellY(y + by);
    for (int cy = y0; cy <= y1; ++cy) {
        const auto row = static_cast<std::size_t>(cy * cellsX);
        const auto* first = cellCentres.data() + cellStart[row + static_cast<std::size_t>(x0)];
        const auto* last = cellCentres.data() + cellStart[row + static_cast<std::size_t>(x1) + 1];
        for (const Point* c = first; c != last; ++c) {
            const float dx = c->x() - x, dy = c->y() - y;
            if (std::abs(dx) <= bx && std::abs(dy) <= by && std::abs(dx * vy - dy * from.vx) <= box.line) return true;
        }
    }
    return false;
}

// --- one landing ----------------------------------------------------------------

const Bubble* SimBot::land(const GameLogic& logic, const Flight& flight, const std::vector<Step>& marks) const {
    const Field& f = field_;
    // The shot only climbs, the same height every step: the mark just
    // before the first step near enough to the field for any slot to be
    // within the hit test's box is found from a guess and a short walk.
    const float below = f.maxY + f.cell;
    const Step* mark = marks.data() + flight.firstMark;
    const auto lastMark = static_cast<std::ptrdiff_t>(flight.marks) - 1;
    const float guess = flight.climb > 0 ? std::floor((mark->y - below) / flight.climb / MARK_EVERY) : 0.0f;
    std::ptrdiff_t m = guess <= 0                                ? 0
                       : guess >= static_cast<float>(lastMark) ? lastMark
                                                                : static_cast<std::ptrdiff_t>(guess);
    while (m > 0 && mark[m].y <= below) --m;
    while (m < lastMark && mark[m + 1].y > below) ++m;

    // From the mark the flight is flown again, exactly as it was.
    Point pos(mark[m].x, mark[m].y);
    Point vel(mark[m].vx, flight.vy);
    int done = static_cast<int>(m) * MARK_EVERY;
    Step held{};
    bool holding = false;
    auto next = [&](Step& out) {
        if (holding) {
            out = held;
            holding = false;
            return true;
        }
        if (done >= flight.steps) return false;
        Bubble::advance(pos, vel, flight.radius, STEP_SECONDS);
        ++done;
        out = {pos.x(), pos.y(), vel.x()};
        return true;
    };
    Step first{};
    do {
        if (!next(first)) return nullptr;
    } while (first.y > below);
    held = first;
    holding = true;

    // A bounce only turns the sideways speed round: the box and the reach
    // stay the same for the whole flight.
    const Field::Reach box = f.reachOf(first.vx, flight.vy);
    std::array<Step, STRETCH> stretch{};
    while (next(stretch[0])) {
        // A stretch of up to STRETCH steps without a bounce, looked at in one
        // go first; the step that bounced starts the next one.
        std::size_t n = 1;
        while (n < stretch.size() && next(stretch[n])) {
            if (stretch[n].vx != stretch[0].vx) {
                held = stretch[n];
                holding = true;
                break;
            }
            ++n;
        }
        if (n > 1 && !f.mayHit(stretch[0], stretch[n - 1], flight.vy, box)) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const Step& s = stretch[i];
            if (!f.mayHit(s, s, flight.vy, box)) continue;
            if (const Bubble* target = logic.findSnapTarget(Point(s.x, s.y), Point(s.vx, flight.vy))) return target;
        }
    }
    return nullptr;  // above the ceiling with nothing hit, or out of steps: a miss
}

// Value of landing the current colour in the free slot: a burst is worth its
// group and the bubbles it drops; otherwise joining a large group high up;
// a landing on the killing line loses.
float SimBot::valueOf(const GameLogic& logic, int slot) const {
    Field& f = field_;
    const auto s = static_cast<std::size_t>(slot);
    if (f.valued[s]) return f.value[s];

    const std::string& colour = logic.currentBubbleType();
    const std::size_t n = f.slots.size();
    // Marks and queues every slot reached from the queue's slots through
    // enabled neighbours that `joins` accepts.
    auto flood = [&f](std::vector<std::uint8_t>& mark, auto joins) {
        for (std::size_t q = 0; q < f.queue.size(); ++q) {
            const auto i = static_cast<std::size_t>(f.queue[q]);
            for (int k = f.neighbourStart[i]; k < f.neighbourStart[i + 1]; ++k) {
                const int j = f.neighbourList[static_cast<std::size_t>(k)];
                const auto u = static_cast<std::size_t>(j);
                if (f.enabled[u] && !mark[u] && joins(u)) {
                    mark[u] = 1;
                    f.queue.push_back(j);
                }
            }
        }
    };

    // The group the shot would join: the slot and the enabled bubbles of its
    // colour connected to it.
    f.inGroup.assign(n, 0);
    f.queue.assign(1, slot);
    f.inGroup[s] = 1;
    flood(f.inGroup, [&](std::size_t u) { return f.slots[u]->type() == colour; });
    const int g = static_cast<int>(f.queue.size());
    const int row = slot / f.cols;

    float v = 0;
    if (g >= Bubble::MATCHES_NEEDED_TO_BURST) {
        // Bubbles still hanging from the ceiling once the group is gone.
        f.held.assign(n, 0);
        f.queue.clear();
        for (int c = 0; c < f.cols; ++c) {
            const auto u = static_cast<std::size_t>(c);
            if (f.enabled[u] && !f.inGroup[u]) {
                f.held[u] = 1;
                f.queue.push_back(c);
            }
        }
        flood(f.held, [&](std::size_t u) { return !f.inGroup[u]; });
        const int dropped = f.enabledCount - static_cast<int>(f.queue.size()) - (g - 1);
        v = 1000.0f + 10.0f * static_cast<float>(g) + 20.0f * static_cast<float>(dropped);
    } else if (row == f.rows - 1) {
        v = -100000.0f;
    } else {
        v = 100.0f * static_cast<float>(g - 1) - static_cast<float>(row);
    }
    f.valued[s] = 1;
    f.value[s] = v;
    return v;
}

// --- the choice -------------------------------------------------------------------

float SimBot::chooseAngle(const GameLogic& logic) const {
    prepareFlights(logic);
    field_.read(logic);
    float bestAngle = 0;
    float bestScore = -1e9f;
    for (int i = 0; i < ANGLE_COUNT; ++i) {
        const Bubble* target = land(logic, flights_.flights[static_cast<std::size_t>(i)], flights_.marks);
        const int slot = target ? field_.slotNumber(target) : -1;
        const float s = slot >= 0 ? valueOf(logic, slot) : -50000.0f;
        if (s > bestScore) {
            bestScore = s;
            bestAngle = angleAt(i);
        }
    }
    return bestAngle;
}

const Bubble* SimBot::predictLanding(const GameLogic& logic, float angle) const {
    field_.read(logic);
    const auto [s, c] = sinCos(angle);
    oneOff_.clear();
    const Flight flight = fly(logic.shootingArmPos(), s, c, logic.constants("bubbleSpeed").asFloat(),
                              logic.bubbleRadius(), oneOff_);
    return land(logic, flight, oneOff_);
}
