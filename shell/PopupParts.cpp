/*
 * Implements the parts a pop-up is stacked from: headings, messages, buttons and the downloaded
 * picture. Binding reads each part's template fields, and Init then fills the part. Headings,
 * messages and buttons choose a picture template by "title_id" through showPicture, a button part
 * also passes its press to the pop-up under its name, and the picture part loads its image and
 * puts it on a sprite when the load completes. Button and picture parts let go of listener and
 * loader in Dispose before the base runs.
 */
#include "shell/PopupParts.hpp"

#include <algorithm>

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "data/Constant.hpp"
#include "data/GameData.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "platform/UHttp.hpp"
#include "shell/Popup.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Events::MouseEvent;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

namespace {

// Pictures sit in the middle of the 220-unit-wide part.
constexpr float kCentreX = 1.1f;

// The heading and message pictures: (height div 3) / 200 x 4 below the top.
float textDrop(int height) { return static_cast<float>(height / 3) / 200.0f * 4.0f; }
// The button pictures: half the height (height / 200 engine units).
float buttonDrop(int height) { return static_cast<float>(height) / 200.0f; }

}  // namespace

// --- PopupPart -----------------------------------------------------------------

int PopupPart::titleId(const Hashtable& Para) {
    const Value* v = Para.Find("title_id");
    // A missing or non-numeric id falls back to 0, the first picture of the set.
    return v && v->isNumber() ? v->asInt() : 0;
}

// ex and ey are engine units with y pointing up; a position on the page has 100 units to each of
// them and y pointing down.
void PopupPart::showPicture(const std::vector<std::string>& set, int index, float ex, float ey) {
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // An empty entry counts as no picture.
    if (index < 0 || static_cast<std::size_t>(index) >= set.size() || set[static_cast<std::size_t>(index)].empty()) {
        Log::warning("Popup part: no picture " + std::to_string(index) + " in the part's set");
        return;
    }
    Engine::Node* n = node().scene().instantiate(set[static_cast<std::size_t>(index)]);
    if (!n) return;
    if (DisplayObject* pic = n->behaviour<DisplayObject>()) {
        // The sign flip turns up into down: ex 1.1 and ey -0.6 become x 110 and y 60. The x is the
        // middle of a part 220 wide.
        pic->SetFlashPostion(ex * 100, -ey * 100);
        addChild(pic, true);
        picture_ = pic;
        return;
    }
    // A bare picture node: it goes with the part's node all the same.
    n->setParent(&node());
    // Set after the parent, since the position is meant relative to the part. It stays in engine
    // units, without the factor 100 or the flip.
    n->setLocalPosition({ex, ey, 0});
}

// --- wintop, wintopMess --------------------------------------------------------

void wintop::onBind(const Hashtable& fields) {
    PopupPart::onBind(fields);
    Para::readList(fields, "Popup part", "title", title, Para::textOf);
}

// The height is divided by 3 in whole numbers first: a height of 90 gives 30 / 200 x 4 = 0.6 below
// the top.
void wintop::Init(const Hashtable& Para) { showPicture(title, titleId(Para), kCentreX, -textDrop(HEIGHT)); }

void wintopMess::onBind(const Hashtable& fields) {
    PopupPart::onBind(fields);
    Para::readList(fields, "Popup part", "message", message, Para::textOf);
}

void wintopMess::Init(const Hashtable& Para) { showPicture(message, titleId(Para), kCentreX, -textDrop(HEIGHT)); }

// --- button parts --------------------------------------------------------------

void PopupButtonPart::onBind(const Hashtable& fields) {
    PopupPart::onBind(fields);
    Para::readList(fields, "Popup part", "title", title, Para::textOf);
    ButtonBG = Para::part<SimpleButton>(fields, "Popup part", "ButtonBG");
}

void PopupButtonPart::Init(const Hashtable& Para, Popup* pop) {
    const int height = static_cast<int>(partHeight());
    // The drop is half the button's height: 80 gives 0.4 engine units, which is 40 on the page.
    showPicture(title, titleId(Para), kCentreX, -buttonDrop(height));
    // Without a text under "ButtonName" the part keeps the name it has.
    if (const Value* v = Para.Find("ButtonName"); v && v->is(Value::Kind::Text)) ButtonName = v->asText();
    // Set before the listener is added, so a press finds its pop-up.
    popup = pop;
    if (SimpleButton* b = ButtonBG.get()) {
        b->addEventListener(MouseEvent::MOUSE_UP, handler<&PopupButtonPart::ButtonBGHandle>(this));
    }
}

void PopupButtonPart::ButtonBGHandle() {
    // The handle is empty once the pop-up is gone or this part has been disposed, and the press
    // then does nothing.
    if (Popup* p = popup.get()) p->DoButtonHandle(ButtonName);
}

void PopupButtonPart::Dispose() {
    if (display_mc_deleted) return;
    if (SimpleButton* b = ButtonBG.get()) {
        // Built from the same method and object as in Init, so that it matches the listener added
        // there.
        b->removeEventListener(MouseEvent::MOUSE_UP, handler<&PopupButtonPart::ButtonBGHandle>(this));
    }
    popup.reset();
    PopupPart::Dispose();
}

// --- winImageload --------------------------------------------------------------

winImageload::winImageload(Engine::Node& node) : PopupPart(node) {}

winImageload::~winImageload() = default;

void winImageload::onBind(const Hashtable& fields) {
    PopupPart::onBind(fields);
    Images = Para::part<DisplayObject>(fields, "Popup part", "Images");
}

void winImageload::Init(const Hashtable&) {
    // One load per part: the loader stays in the member after success or failure, so a second Init
    // does nothing.
    if (Http) return;
    Http = UHttp::forScene(node().scene());
    if (!Http) return;
    // The listeners are in place before ReadIcon, so that an event raised during that call is not
    // missed.
    Http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE, handler<&winImageload::LoadCompleteHandle>(this));
    Http->addEventListener(UHttp::EVENT_HTTP_ERROR, handler<&winImageload::LoadErrorHandle>(this));
    const GameData& store = GameData::getInstance();
    // The window's picture comes from the game server, not the icon host.
    Http->ReadIcon(store.tujian_icon, store.ServerHost);
}

void winImageload::LoadCompleteHandle() {
    const Engine::Image* pic = Http ? Http->GetTexture() : nullptr;
    DisplayObject* images = Images.get();
    Engine::SpriteRenderer* r = images ? images->node().renderer() : nullptr;
    // Needs a part that is still live, a decoded picture and a sprite to put it on; otherwise the
    // sprite stays as the template made it.
    if (display_mc_deleted || !pic || !r) return;
    // If the scene does not take the texture, the sprite is left untouched and loaded_ is not set.
    if (node().scene().addTexture(PICTURE_TEXTURE, *pic)) {
        r->setTexture(PICTURE_TEXTURE);
        // The layer of the pop-up's own panel, so the picture ranks with the window and not with
        // the page behind it.
        r->setSortingLayerName("winAd");
        r->setSortingOrder(1);
        // The picture keeps its shape inside the square the scene gives it.
        r->fitPicture(static_cast<float>(pic->width()), static_cast<float>(pic->height()));
        loaded_ = true;
    }
    // Dropped here, kept as an object: this runs inside its own event.
    Http->Dispose();
}

void winImageload::LoadErrorHandle() {
    // The sprite keeps its template look and the pop-up stays usable. As after a success, the
    // loader is kept because this runs inside its event.
    if (Http) Http->Dispose();
}

void winImageload::Dispose() {
    if (display_mc_deleted) return;
    // A load may still be running when the window closes. Here the loader is disposed and this
    // part's hold on it is given up too.
    if (Http) {
        Http->Dispose();
        Http.reset();
    }
    PopupPart::Dispose();
}
