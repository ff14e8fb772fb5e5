#pragma once
// What the menu, help and high-score pages have in common: the button
// labels, the bottom layout against the cut-off screen height, the button
// sound, the banner, the sound switch and the pop-up offer on first show.
// The windows wire their buttons with the same helper.
//
// Everything here works on a page that may be missing parts (a template
// without a sound switch, a stage without a banner): a missing part is
// logged once when the template is bound (display/ParaReader.hpp: part)
// and skipped afterwards.
#include <string_view>

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "display/DisplayObject.hpp"
#include "engine/Node.hpp"

class GameScoreScript;
class PageInterface;
namespace Tavolin::Core::Display {
class DisplayObjectContainer;
class TweenButton;
}  // namespace Tavolin::Core::Display
namespace Tavolin::Core::Fonts {
class ImageText;
}

namespace PageParts {

// Puts the page's handler on the button's "mouseup" (on) or takes it off;
// nothing without a button.
template <auto Method, class Page>
void onMouseUp(Page& page, Tavolin::Core::Display::DisplayObject* button, bool on) {
    if (!button) return;
    const auto h = Tavolin::Core::Events::handler<Method>(&page);
    if (on) {
        button->addEventListener(Tavolin::Core::Events::MouseEvent::MOUSE_UP, h);
    } else {
        button->removeEventListener(Tavolin::Core::Events::MouseEvent::MOUSE_UP, h);
    }
}

// The label parameters of a wide button: "offY" -14, the given
// "fontWidth", layer "GroundLayer" order 4, centred.
Hashtable buttonLabel(int fontWidth);

// Where a label's rows may end: wherever a glyph reaches the row width (the
// bitmap text's own rule), or only between words (ImageText::InitWords).
enum class Rows { AtAnyGlyph, BetweenWords };

// A copy of the stage's "Font" template added to holder and initialised
// with "font2", text and para. Null (logged) off the stage or without a
// holder or template.
Tavolin::Core::Fonts::ImageText* addLabel(PageInterface& page, Tavolin::Core::Display::DisplayObjectContainer* holder,
                                          std::string_view text, const Hashtable& para, Rows rows = Rows::AtAnyGlyph,
                                          std::string_view font = "font2");

// The bottom frame and icon: added to the page with screen fitting, then
// both moved up by the cut-off height h, the frame back down by 2 when
// h > 2. Fitting moves a part up by h as well: the visible design space
// ends 2 h above the design's bottom, so together they keep the bar on
// the screen's bottom edge.
void layoutBottom(PageInterface& page, Tavolin::Core::Display::DisplayObject* icon,
                  Tavolin::Core::Display::DisplayObject* frame);
// A main button moves up by h / 3, after it was added to the page.
void liftMainButton(Tavolin::Core::Display::DisplayObject* button);

// A score display built and showing number; nothing without one.
void showNumber(GameScoreScript* digits, int number);

// The button sound on the stage's sound player.
void playButtonSound(PageInterface& page);
// The flow banner at design (x, y) when the stage has one.
void showBanner(PageInterface& page, float x, float y);
// A draw of 0..9 from the scene's own generator: above 3 the
// recommendation pop-up, else the rating pop-up.
void offerPopup(PageInterface& page);

// The sound-off mark shows exactly while the store's sound is off.
void showSoundMark(Engine::Node* mark);
// The sound switch as the menu and high-score pages set it up: the mark
// as the store says, the button nudged right while pressed and back on
// release.
void setUpSoundSwitch(Tavolin::Core::Display::TweenButton* button, Engine::Node* mark);
// The sound switch after the button sound: sound and music both become the
// negation of the current sound, the mark follows, and the two players
// take the new state (effects first, then music).
void switchSound(PageInterface& page, Engine::Node* mark);

}  // namespace PageParts
