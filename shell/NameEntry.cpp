/*
 * Lets the player enter a name for a new high score, by typing or by picking cells from a grid of
 * the font's characters. Typed text, grid taps and keys all end in type, erase, accept or
 * keepOffered, which do nothing until the window has slid in and again once it is leaving. name_
 * holds the text being edited, run_ the score entry it belongs to, and cells_ with selected_ the
 * grid and its cursor. init must build the grid before it places the cursor. Accepting stores the
 * name before the window slides out and reports to the page.
 */
#include "shell/NameEntry.hpp"

#include "core/EventHandler.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/InteractiveObject.hpp"
#include "display/ParaReader.hpp"
#include "display/TextLayout.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/Stage.hpp"

using Engine::Key;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::InteractiveObject;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Events::MouseEvent;
using Tavolin::Core::Fonts::ImageText;
using Tavolin::Core::Fonts::TextCodec::kInvalid;
namespace Para = Tavolin::Core::Display::Para;
using Tavolin::Core::Utils::Log;

// A UTF-8 character takes up to four bytes, while the limit on typing counts characters.
static_assert(NameEntry::MAX_CHARS * 4 <= Engine::ScoreTable::MAX_NAME_BYTES,
              "a name of MAX_CHARS characters always fits the table");

namespace {

constexpr std::string_view kOwner = "NameEntry";
// Design units per engine unit (the texts' offsets are design units).
constexpr float kDesign = 100;
// A caption's glyph row sits this far below its offset (rowHeight 25, its
// capitals centred a little above the row's middle).
constexpr float kRowOffY = -14;
// The cursor's ring a little larger than its cell.
constexpr float kCursorPad = 0.06f;

// Counts decoded characters, not bytes, so an accented letter stored in two bytes counts as one.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        Tavolin::Core::Fonts::TextCodec::next(text, pos);
        ++n;
    }
    return n;
}

// The head of text with at most n characters.
std::string_view firstCharacters(std::string_view text, std::size_t n) {
    // pos moves by whole characters, so the cut never splits one. Text with n characters or fewer
    // comes back complete.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i) Tavolin::Core::Fonts::TextCodec::next(text, pos);
    return text.substr(0, pos);
}

// The two control ranges of Unicode, below the space and from 0x7F to 0x9F; they have no glyph to
// show in a name.
bool control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

Hashtable textPara(float x, float y, float scale, int fontWidth) {
    // Takes engine units with y upward and gives design units with y downward. For y = 1 the
    // offset is -1 * 100 - 14 = -114.
    return Hashtable{{"offX", x * kDesign},       {"offY", -y * kDesign + kRowOffY},
                     {"fontWidth", fontWidth},    {"rowWidth", 1000.0f},
                     {"scale", scale},            {"sortLayer", "win"},
                     {"sortId", 4},               {"align", ImageText::alignCenter}};
}

}  // namespace

void NameEntry::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    titleTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "titleTxt");
    infoTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "infoTxt");
    nameTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "nameTxt");
    cells = Para::part<DisplayObjectContainer>(fields, kOwner, "cells");
    grid = Para::part<InteractiveObject>(fields, kOwner, "grid");
    cursor = Para::node(fields, kOwner, "cursor");
}

std::string NameEntry::shownName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // Only the shown copy changes. The layout would break the line at this character, while
        // name_ keeps it as typed.
        if (c == static_cast<char>(Tavolin::Core::Fonts::TextLayout::kLineBreak)) c = ' ';
    }
    return out;
}

ImageText* NameEntry::addText(DisplayObjectContainer* holder, std::string_view font, std::string_view text,
                              const Hashtable& para) {
    Stage* stage = Stage::of(*this);
    if (!stage || !holder) {
        Log::warning("NameEntry: no stage or no holder for the text \"" + std::string(text) + "\"");
        return nullptr;
    }
    ImageText* t = stage->addFontText(*holder, kOwner);
    if (!t) return nullptr;
    t->Init(font, text, &para);
    return t;
}

void NameEntry::init(const Engine::ScoreEntry& run, int place) {
    run_ = run;
    place_ = place;
    // The offered name is cut to the same limit as typed text, so editing starts within MAX_CHARS.
    name_ = std::string(firstCharacters(run.name, MAX_CHARS));
    WinInAnimType(AnimType::MoveFrom_RightToLeft);
    WinOutAnimType(AnimType::MoveTo_LeftToRight);
    for (DisplayObjectContainer* holder : {titleTxt.get(), infoTxt.get(), nameTxt.get(), cells.get()}) {
        if (holder) addChild(holder, false);
    }
    if (InteractiveObject* g = grid.get()) addChild(g, false);

    addText(titleTxt.get(), "font2", "new high score", textPara(0, 0, 0.95f, 16));
    addText(infoTxt.get(), "font1",
            "rank " + std::to_string(place + 1) + "   score " + std::to_string(run.score), textPara(0, 0, 0.8f, 16));
    buildGrid();
    // The space, delete and accept cells are there in every case, so three cells or fewer mean
    // that no character was found.
    if (cells_.size() <= 3) Log::warning("NameEntry: the font gives the grid no letters; only typing enters a name");
    showName();
    placeCursor();
    // From here the window holds the keys, although it takes no input until WindowsIn sets
    // entered_.
    opened_ = true;
    // Paired with the switch-off in leave, or in Dispose when the window goes without an answer.
    node().scene().wantTextInput(true);
    Init(0, nullptr);
}

void NameEntry::buildGrid() {
    // The font's own characters, read from a text made from its template
    // (a text without them would show blanks): every one but the space,
    // which has a cell of its own.
    std::string set;
    if (Stage* stage = Stage::of(*this)) {
        if (Engine::Node* n = stage->GetInstantiateObject("Font")) {
            // The characters are copied out before the probe's node is destroyed on the next line.
            if (const ImageText* probe = n->behaviour<ImageText>()) set = probe->fontMode;
            node().scene().destroy(*n);
        }
    }
    cells_.clear();
    int index = 0;
    for (std::size_t pos = 0; pos < set.size();) {
        const std::size_t start = pos;
        const char32_t c = Tavolin::Core::Fonts::TextCodec::next(set, pos);
        if (c == kInvalid || c == U' ' || control(c)) continue;
        const std::string glyph = set.substr(start, pos - start);
        bool seen = false;
        // A character listed twice in the font gets one cell, the first.
        for (const Cell& cell : cells_) seen = seen || cell.text == glyph;
        if (seen) continue;
        // Cells fill row by row. If COLUMNS were 10, the character with index 12 would get row 1,
        // column 2.
        cells_.push_back({Cell::Kind::Character, glyph, index / COLUMNS, index % COLUMNS, 1});
        ++index;
    }
    int row = index / COLUMNS, column = index % COLUMNS;
    // A gap of three or more columns takes the space bar. With 10 columns and 26 characters, space
    // fills columns 6 to 9 of row 2, and delete and accept get five columns each in row 3. With 28
    // characters the gap is only 2, so all three go to row 3, with spans 3, 4 and 3.
    if (column != 0 && COLUMNS - column >= 3) {
        cells_.push_back({Cell::Kind::Space, "space", row, column, COLUMNS - column});
        ++row;
        cells_.push_back({Cell::Kind::Delete, "del", row, 0, COLUMNS / 2});
        cells_.push_back({Cell::Kind::Accept, "ok", row, COLUMNS / 2, COLUMNS - COLUMNS / 2});
    } else {
        if (column != 0) ++row;
        const int side = COLUMNS * 3 / 10;
        cells_.push_back({Cell::Kind::Delete, "del", row, 0, side});
        cells_.push_back({Cell::Kind::Space, "space", row, side, COLUMNS - 2 * side});
        cells_.push_back({Cell::Kind::Accept, "ok", row, COLUMNS - side, side});
    }
    // Set before any cell is drawn, because cellY measures from the middle of the full height.
    rows_ = row + 1;
    selected_ = 0;
    if (InteractiveObject* g = grid.get()) {
        // One touch area covers the whole grid; gridTapped works out which cell was meant.
        g->InteractiveRect(0, 0, COLUMNS * CELL_WIDTH, static_cast<float>(rows_) * CELL_HEIGHT);
    }
    for (const Cell& cell : cells_) {
        const bool letter = cell.kind == Cell::Kind::Character;
        addText(cells.get(), letter ? "font1" : "font2", cell.text,
                textPara(cellX(cell), cellY(cell), letter ? 0.8f : 0.7f, letter ? 16 : 14));
    }
}

float NameEntry::cellX(const Cell& c) const {
    // The middle of the cell, measured from the middle of the grid. With 10 columns, a single cell
    // in column 0 lies at 0.5 - 5 = -4.5 cell widths.
    return (static_cast<float>(c.column) + static_cast<float>(c.span) * 0.5f) * CELL_WIDTH -
           static_cast<float>(COLUMNS) * CELL_WIDTH * 0.5f;
}

float NameEntry::cellY(const Cell& c) const {
    // Row 0 is the top and y grows upward: with 4 rows its middle is at 2 - 0.5 = 1.5 cell
    // heights.
    return static_cast<float>(rows_) * CELL_HEIGHT * 0.5f - (static_cast<float>(c.row) + 0.5f) * CELL_HEIGHT;
}

int NameEntry::cellAt(float x, float y) const {
    const float fromLeft = x + static_cast<float>(COLUMNS) * CELL_WIDTH * 0.5f;
    const float fromTop = static_cast<float>(rows_) * CELL_HEIGHT * 0.5f - y;
    // Tested before the conversion to int, which rounds toward zero and would count a point just
    // left of or above the grid as column or row 0.
    if (fromLeft < 0 || fromTop < 0) return -1;
    const int column = static_cast<int>(fromLeft / CELL_WIDTH), row = static_cast<int>(fromTop / CELL_HEIGHT);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        // A wide cell answers for every column it spans; a point in an unfilled part of a row
        // matches none and gives -1.
        if (c.row == row && column >= c.column && column < c.column + c.span) return static_cast<int>(i);
    }
    return -1;
}

void NameEntry::showName() {
    if (ImageText* old = nameText_.get()) old->Dispose();
    nameText_ = addText(nameTxt.get(), "font2", shownName(name_), textPara(0, 0, 1.0f, 16));
}

void NameEntry::placeCursor() {
    Engine::Node* ring = cursor.get();
    if (!ring || selected_ < 0 || static_cast<std::size_t>(selected_) >= cells_.size()) return;
    const Cell& c = cells_[static_cast<std::size_t>(selected_)];
    const Engine::Node* g = grid ? &grid.get()->node() : nullptr;
    // The ring is placed by the grid's local position, which fits as long as both nodes share a
    // parent. Its own z is kept, so its depth does not change.
    const Engine::Vec3 origin = g ? g->localPosition() : Engine::Vec3{0, 0, 0};
    ring->setLocalPosition({origin.x + cellX(c), origin.y + cellY(c), ring->localPosition().z});
    if (Engine::SpriteRenderer* picture = ring->renderer()) {
        const float w = static_cast<float>(c.span) * CELL_WIDTH + kCursorPad, h = CELL_HEIGHT + kCursorPad;
        picture->setTexture(w / h > KeyFocus::WIDE_ASPECT ? "button_focus_wide" : "button_focus_round");
        picture->setSize({w, h});
    }
}

// --- the name ----------------------------------------------------------------------

bool NameEntry::holdsKeys() const { return opened_ && !leaving() && !display_mc_deleted; }

// Narrower than holdsKeys: during the slide in, keys are held back from the page but change
// nothing yet.
bool NameEntry::takesInput() const { return entered_ && holdsKeys(); }

void NameEntry::type(std::string_view text) {
    if (!takesInput()) return;
    std::size_t count = characters(name_);
    const std::size_t before = name_.size();
    // Text beyond MAX_CHARS is dropped, not refused as a whole: with one place left, "ab" adds
    // only "a".
    for (std::size_t pos = 0; pos < text.size() && count < MAX_CHARS;) {
        const std::size_t start = pos;
        const char32_t c = Tavolin::Core::Fonts::TextCodec::next(text, pos);
        // Skipped characters do not use up a place in the name.
        if (c == kInvalid || control(c)) continue;
        name_.append(text.substr(start, pos - start));
        ++count;
    }
    if (name_.size() != before) showName();
}

void NameEntry::erase() {
    if (!takesInput() || name_.empty()) return;
    // Steps back over UTF-8 continuation bytes to the start of the last character. "café" is five
    // bytes: cut goes from 4 to 3, and the resize leaves "caf".
    std::size_t cut = name_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(name_[cut]) & 0xC0u) == 0x80u) --cut;
    name_.resize(cut);
    showName();
}

void NameEntry::accept() {
    if (!takesInput()) return;
    // Erasing everything and accepting falls back to the name the run already has, so an empty
    // name is never stored from here.
    const std::string chosen = name_.empty() ? run_.name : name_;
    GameData& store = GameData::getInstance();
    // Both now, before the window leaves: a game closed meanwhile keeps them.
    if (chosen != run_.name) store.scoreTable().rename(run_, chosen);
    // Remembered even when the name is unchanged and the table needs no rename.
    store.playerName(chosen);
    leave("accept");
}

// Leaves both the score table and the remembered player name as they are, whatever was typed.
void NameEntry::keepOffered() {
    if (takesInput()) leave("keep");
}

void NameEntry::leave(std::string_view how) {
    PlayButtonSound();
    // Switched off before the slide out, so text input does not stay on while the window leaves.
    node().scene().wantTextInput(false);
    HideWindow(how);
}

// --- the grid ------------------------------------------------------------------------

void NameEntry::select(int cell) {
    if (cell < 0 || static_cast<std::size_t>(cell) >= cells_.size() || cell == selected_) return;
    selected_ = cell;
    placeCursor();
}

void NameEntry::moveCursor(int dx, int dy) {
    if (cells_.empty()) return;
    // selected_ is a valid index whenever there are cells: buildGrid sets it to 0 and select
    // refuses anything out of range.
    const Cell& at = cells_[static_cast<std::size_t>(selected_)];
    if (dx != 0) {
        // Along the row, wrapping inside it (a row's cells are consecutive).
        int first = selected_, last = selected_;
        while (first > 0 && cells_[static_cast<std::size_t>(first - 1)].row == at.row) --first;
        while (static_cast<std::size_t>(last + 1) < cells_.size() && cells_[static_cast<std::size_t>(last + 1)].row == at.row) ++last;
        const int width = last - first + 1;
        // In a row of three cells starting at index 24, left from 24 gives (0 - 1) % 3 = -1, then
        // 2, so index 26.
        select(first + ((selected_ - first + dx) % width + width) % width);
        return;
    }
    if (dy == 0) return;
    // To the cell of the next row under the middle of this one (the nearest
    // one when that row is shorter), wrapping from the last row to the first.
    const int middle = at.column + at.span / 2;
    // The added rows_ makes this wrap upward as well: with 4 rows, up from row 0 gives -1, then 3.
    const int row = ((at.row + dy) % rows_ + rows_) % rows_;
    int best = -1, bestDistance = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (c.row != row) continue;
        // Zero when the cell spans the middle, otherwise the columns to its nearer edge. For a
        // cell over columns 3 to 6, middle 1 gives 2 and middle 8 also gives 2.
        const int distance = middle < c.column ? c.column - middle : (middle >= c.column + c.span ? middle - (c.column + c.span - 1) : 0);
        // Strictly smaller, so on a tie the earlier cell, the one further left, wins.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    select(best);
}

void NameEntry::pick() {
    if (!takesInput() || cells_.empty()) return;
    const Cell& c = cells_[static_cast<std::size_t>(selected_)];
    switch (c.kind) {
        case Cell::Kind::Character:
            PlayButtonSound();
            type(c.text);
            break;
        case Cell::Kind::Space:
            PlayButtonSound();
            type(" ");
            break;
        case Cell::Kind::Delete:
            PlayButtonSound();
            erase();
            break;
        // No sound here, since leave plays it; the other cells play their own.
        case Cell::Kind::Accept: accept(); break;
    }
}

void NameEntry::gridTapped() {
    if (!takesInput()) return;
    const InteractiveObject* g = grid.get();
    if (!g) return;
    const Engine::Node& n = g->node();
    const Engine::Vec2 p = n.scene().pointerWorldPosition();
    const Engine::Vec3 at = n.worldPosition(), scale = n.lossyScale();
    // A grid scaled to nothing has no cell to hit, and the next line divides by the scale.
    if (scale.x == 0 || scale.y == 0) return;
    // Takes the pointer from world units into the grid's own, by position and scale only; a
    // rotated grid would not match.
    const int cell = cellAt((p.x - at.x) / scale.x, (p.y - at.y) / scale.y);
    if (cell < 0) return;  // released off the grid
    // Must come before pick, which acts on the selected cell.
    select(cell);
    pick();
}

// --- input from the stage ------------------------------------------------------------

bool NameEntry::OnKey(const Engine::KeyEvent& event) {
    // F11 is passed on even while the window is open; the other keys are held back from the page.
    if (event.key == Key::F11 || !holdsKeys()) return false;
    // Releases, and presses during the slide in, are reported as handled so that nothing behind
    // the window reacts to them.
    if (event.kind != Engine::KeyEvent::Kind::Press || !takesInput()) return true;
    // Repeats from a held key are ignored for accepting, keeping and picking, but go on moving the
    // cursor and erasing.
    const bool fresh = !event.repeat;
    switch (event.key) {
        case Key::Enter:
        case Key::PadStart:
            if (fresh) accept();
            break;
        case Key::Escape:
        case Key::PadBack:
            if (fresh) keepOffered();
            break;
        case Key::Backspace: erase(); break;
        case Key::PadB:
            PlayButtonSound();
            erase();
            break;
        case Key::PadA:
            if (fresh) pick();
            break;
        case Key::Left:
        case Key::PadLeft: moveCursor(-1, 0); break;
        case Key::Right:
        case Key::PadRight: moveCursor(1, 0); break;
        case Key::Up:
        case Key::PadUp: moveCursor(0, -1); break;
        case Key::Down:
        case Key::PadDown: moveCursor(0, 1); break;
        // Letters and the space come as typed text; the rest do nothing here.
        default: break;
    }
    return true;
}

void NameEntry::OnText(std::string_view text) { type(text); }

void NameEntry::WindowsIn(std::string_view) {
    // Opens the window for input; the tap listener is added only now for the same reason.
    entered_ = true;
    if (InteractiveObject* g = grid.get()) g->addEventListener(MouseEvent::MOUSE_UP, handler<&NameEntry::gridTapped>(this));
}

void NameEntry::WindowsOut(std::string_view Type) { tellPage(CLOSE_MESSAGE, Type); }

void NameEntry::Dispose() {
    if (display_mc_deleted) return;
    // Covers a window disposed before it was answered. One that was never opened did not ask for
    // text input and leaves it alone.
    if (opened_) node().scene().wantTextInput(false);
    if (InteractiveObject* g = grid.get()) g->removeEventListener(MouseEvent::MOUSE_UP, handler<&NameEntry::gridTapped>(this));
    WindowsBase::Dispose();
}
