/*
 * Builds a pop-up from a list of part descriptions, opens it, and reports the pressed button once
 * it has closed. Init creates the parts from the bound template names, stacks them, centres the
 * stack, collects the buttons for the keys and then opens the window. A button part calls
 * DoButtonHandle, which starts the exit with the button's name, and WindowsOut hands that name to
 * the page. The page is then expected to dispose the pop-up, and the parts go with it.
 */
#include "shell/Popup.hpp"

#include <cmath>

#include "core/Log.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

using Tavolin::Core::Display::CoordinateSystem;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::EaseType;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

Popup::Popup(Engine::Node& node) : WindowsBase(node) {
    WinOutAnimType(AnimType::ScaleFrom_BigToSmall);
    WinInTimes(0.4f);
    WinOutTimes(0.4f);
    WinOutDelays(0.1f);
    easeintype(EaseType::easeOutBack);
    easeouttype(EaseType::easeInBack);
    // Goes with Init, which centres the stacked parts on the pop-up's origin.
    registrationpoint(RegistrationPoint::center);
}

Popup::~Popup() = default;

void Popup::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    Para::read(&fields, "Popup", "wintop_link", wintop_link);
    Para::read(&fields, "Popup", "wintopMess_link", wintopMess_link);
    Para::read(&fields, "Popup", "wincenterbutton_link", wincenterbutton_link);
    Para::read(&fields, "Popup", "winButtomButton_link", winButtomButton_link);
    Para::read(&fields, "Popup", "winImageload_link", winImageload_link);
}

// The result points into this object's own fields and is valid as long as the pop-up is. An
// unknown type gives null, and Init skips that entry.
const std::string* Popup::linkOf(int type) const {
    switch (type) {
        case poppara::TITLE: return &wintop_link;
        case poppara::MESSAGE: return &wintopMess_link;
        case poppara::CENTER_BUTTON: return &wincenterbutton_link;
        case poppara::BOTTOM_BUTTON: return &winButtomButton_link;
        case poppara::PICTURE: return &winImageload_link;
        default: return nullptr;
    }
}

void Popup::Init(const std::vector<poppara>& popAry) {
    if (deleted()) return;
    // 1. The touch area: the whole visible screen (the design space before
    // screen fitting has measured it).
    Engine::BoxCollider2D* touch = node().collider();
    // A template without a collider gets one, so the page behind is covered either way.
    if (!touch) touch = &node().addCollider();
    const float w = CoordinateSystem::Engine_Clip_Width > 0 ? CoordinateSystem::Engine_Clip_Width
                                                            : CoordinateSystem::Engine_DesignWidth;
    const float h = CoordinateSystem::Engine_Clip_Height > 0 ? CoordinateSystem::Engine_Clip_Height
                                                             : CoordinateSystem::Engine_DesignHeight;
    touch->setSize({w, h});
    touch->setOffset({0, 0});
    touch->setEnabled(true);
    ObjAry.clear();
    init_y = 0;

    // 2. The parts, one under the other.
    for (const poppara& p : popAry) {
        const std::string* link = linkOf(p.type);
        if (!link) continue;
        Engine::Node* n = node().scene().instantiate(*link);
        PopupPart* part = n ? n->behaviour<PopupPart>() : nullptr;
        // A template that fails costs only its own part: it is logged, its node is destroyed, and
        // the stack goes on without a gap because init_y has not moved.
        if (!part) {
            Log::error("Popup: \"" + *link + "\" gives no pop-up part");
            if (n) node().scene().destroy(*n);
            continue;
        }
        addChild(part, true);
        const DisplayObjectContainer* holder = parent();
        part->SetFlashPostion(0, p.type == poppara::PICTURE ? (holder ? holder->y() : 0) + init_y : init_y);
        // Added after the part is placed, so the next one starts where this one ends. Parts of
        // height 60 and 100 start at 0 and 60 and leave init_y at 160, the height of the whole
        // stack.
        init_y += part->partHeight();
        const Hashtable idOnly{{"title_id", p.title_id}};
        const Hashtable button{{"title_id", p.title_id}, {"ButtonName", p.ButtonName}};
        // The checks above establish only that this is a PopupPart. The casts rely on each link
        // naming a template whose part class fits the type.
        switch (p.type) {
            case poppara::TITLE: static_cast<wintop*>(part)->Init(idOnly); break;
            case poppara::MESSAGE: static_cast<wintopMess*>(part)->Init(idOnly); break;
            case poppara::CENTER_BUTTON:
            case poppara::BOTTOM_BUTTON: static_cast<PopupButtonPart*>(part)->Init(button, this); break;
            case poppara::PICTURE: static_cast<winImageload*>(part)->Init(Hashtable{}); break;
            default: break;
        }
        ObjAry.emplace_back(part);
    }

    // 3. Centred on the pop-up's origin.
    const float dx = static_cast<float>(window_width) / 2;
    // Half the stack's height, rounded up to a whole unit: a height of 165 moves the parts up by
    // 83. The width of 220 moves them left by 110.
    const float dy = std::ceil(init_y / 2);
    for (const Handle<PopupPart>& h : ObjAry) {
        if (PopupPart* part = h.get()) part->SetFlashPostion(part->x() - dx, part->y() - dy);
    }

    // The buttons for the keys, in the parts' order; the close button is
    // the way back.
    keys.order.clear();
    keys.back.reset();
    keys.focused = 0;
    for (const Handle<PopupPart>& h : ObjAry) {
        // Headings, messages and pictures fail this cast and drop out, as does a button part
        // without a bound button.
        auto* part = dynamic_cast<PopupButtonPart*>(h.get());
        Tavolin::Core::Display::SimpleButton* button = part ? part->ButtonBG.get() : nullptr;
        if (!button) continue;
        keys.order.emplace_back(button);
        // The name was set by the part's own Init, so this loop has to follow the building of the
        // parts.
        if (part->ButtonName == CLOSE_BUTTON) keys.back = button;
    }

    // 4. Open.
    easeintype(EaseType::easeOutBack);
    // Last, when the parts are in place and the keys know their buttons.
    WindowsBase::Init(0, nullptr);
}

void Popup::DoButtonHandle(const std::string& Name) {
    // Once the pop-up is leaving, further presses are ignored, so the first button pressed decides
    // what the page hears.
    if (deleted() || leaving()) return;
    easeouttype(EaseType::easeInBack);
    HideWindow(Name);
}

void Popup::WindowsOut(std::string_view Type) {
    tellPage(CLOSE_MESSAGE, Type);
}

void Popup::Dispose() {
    if (deleted()) return;
    // The parts are disposed before the window itself, so that buttons and loaders let go while
    // the pop-up still stands. A part that is already gone gives a null handle and is skipped.
    for (const Handle<PopupPart>& h : ObjAry) {
        if (PopupPart* part = h.get()) part->partDispose();
    }
    ObjAry.clear();
    WindowsBase::Dispose();
}
