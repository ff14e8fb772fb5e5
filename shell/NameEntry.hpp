#pragma once
// The name entry window: a finished run has entered the table of the best
// runs (already, under the name offered), and the player says whose it was.
// The name offered first is the last one used; it is there to edit.
//
// Typing: typed text (engine/TextEvent.hpp, the system's text input is on
// while the window is open) adds to the name, Backspace takes the last
// character off, Enter accepts, Escape keeps the name offered. Any UTF-8
// character can be typed; those the bitmap font has not are shown as blanks
// (and kept). At most MAX_CHARS characters, counted in code points: a
// character is never split. Control characters and malformed bytes are
// dropped.
//
// The letter grid, for the game controller and the pointer: every character
// of the bitmap font, then SPACE, DEL and OK cells. The d-pad (or the arrow
// keys) moves the cursor, wrapping at the edges; A picks the cell, B
// deletes, Start accepts, Back keeps the name offered. A tap on a cell picks
// it. Only the font's own characters are on the grid.
//
// Accepting an empty name keeps the name offered. The name accepted becomes
// "LastName" and the run's row gets it, both at once, before the window
// leaves; the page hears "NameEntryClose" with "accept" or "keep" once it
// has left. The window takes keys and taps from the end of its entry, and
// none once it is leaving.
//
// The stage hands it every key but F11 while it is open (the sound key M is
// a letter here), and all typed text (Stage::nameEntry).
//
// Template fields: "titleTxt", "infoTxt", "nameTxt" (display containers for
// the heading, the place and score line, and the name), "cells" (the display
// container the grid's letters go in, at the grid's centre), "grid" (an
// interactive object whose collider covers the grid, at the grid's centre)
// and "cursor" (a node with a sprite: the ring round the chosen cell).
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "engine/KeyEvent.hpp"
#include "engine/services/ScoreTable.hpp"
#include "shell/WindowsBase.hpp"

namespace Tavolin::Core::Display {
class DisplayObjectContainer;
class InteractiveObject;
}  // namespace Tavolin::Core::Display
namespace Tavolin::Core::Fonts {
class ImageText;
}

class NameEntry : public WindowsBase {
public:
    static constexpr std::size_t MAX_CHARS = 12;
    static constexpr int COLUMNS = 10;
    // One cell of the grid, engine units.
    static constexpr float CELL_WIDTH = 0.38f;
    static constexpr float CELL_HEIGHT = 0.36f;
    // What the page hears.
    static constexpr std::string_view CLOSE_MESSAGE = "NameEntryClose";

    explicit NameEntry(Engine::Node& node) : WindowsBase(node) {}

    Handle<Tavolin::Core::Display::DisplayObjectContainer> titleTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> infoTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> nameTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> cells;
    Handle<Tavolin::Core::Display::InteractiveObject> grid;
    Handle<Engine::Node> cursor;

    struct Cell {
        enum class Kind { Character, Space, Delete, Accept };
        Kind kind = Kind::Character;
        std::string text;  // the character (Character), else the label
        int row = 0;
        int column = 0;
        int span = 1;
    };

    // Opens the window for the run now in the table at place (0 = best).
    void init(const Engine::ScoreEntry& run, int place);

    // --- the name -------------------------------------------------------------
    const std::string& name() const { return name_; }
    const std::string& offered() const { return run_.name; }
    // The name as the window's letters show it (the layout's line break
    // "@" as a blank; the font shows any character it has not as one).
    static std::string shownName(std::string_view name);
    // Adds what it can of text (see the top); the window must be open.
    void type(std::string_view text);
    void erase();
    // Accepts the name (the one offered when empty) / keeps the one offered.
    void accept();
    void keepOffered();

    // --- the grid ---------------------------------------------------------------
    const std::vector<Cell>& gridCells() const { return cells_; }
    int selected() const { return selected_; }
    void select(int cell);
    // The cursor goes one cell left, right, up or down, wrapping.
    void moveCursor(int dx, int dy);
    // What A does: the chosen cell's character, or its action.
    void pick();
    // The cell at a point local to the grid's centre (engine units), or -1.
    int cellAt(float x, float y) const;
    // A cell's centre, local to the grid's centre (engine units).
    float cellX(const Cell& c) const;
    float cellY(const Cell& c) const;

    // --- input from the stage ---------------------------------------------------
    // Open, entered and not leaving: keys and taps act.
    bool takesInput() const;
    // Open and not leaving: it holds the keyboard (keys before it is in are
    // swallowed).
    bool holdsKeys() const;
    // A key: true when the window used (or swallowed) it; F11 is left to
    // the stage.
    bool OnKey(const Engine::KeyEvent& event);
    void OnText(std::string_view text);

    void WindowsIn(std::string_view para) override;
    void WindowsOut(std::string_view Type) override;
    void Dispose();
    void windowDispose() override { NameEntry::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;

private:
    void gridTapped();
    void buildGrid();
    void showName();
    void placeCursor();
    void leave(std::string_view how);
    Tavolin::Core::Fonts::ImageText* addText(Tavolin::Core::Display::DisplayObjectContainer* holder,
                                             std::string_view font, std::string_view text, const Hashtable& para);

    Engine::ScoreEntry run_;
    int place_ = 0;
    std::string name_;
    std::vector<Cell> cells_;
    int rows_ = 0;
    int selected_ = 0;
    Handle<Tavolin::Core::Fonts::ImageText> nameText_;
    bool opened_ = false;
    bool entered_ = false;
};
