/*
 * Runs a toast by itself from layout to disposal. Init places the text, fits the background to it,
 * prepares a one-shot timer and starts the entry. The entry's end reaches WindowsIn, which starts
 * the timer; its completion calls WaitDissComplete, which starts the exit. The exit's end reaches
 * WindowsOut, which disposes the window.
 */
#include "shell/Tip.hpp"

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "display/Timer.hpp"
#include "display/TimerEvent.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "shell/Stage.hpp"

namespace Tavolin::Core::Window {

using Display::DisplayObject;
using Display::DisplayObjectContainer;
using Events::handler;
using Fonts::ImageText;
using Utils::Log;
using Utils::Timer;
using Utils::TimerEvent;
namespace Para = Tavolin::Core::Display::Para;

// Init tests each of the four parts for null before using it.
void Tip::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    leftObj = Para::part<DisplayObject>(fields, "Tip", "leftObj");
    centerObj = Para::part<DisplayObject>(fields, "Tip", "centerObj");
    rightObj = Para::part<DisplayObject>(fields, "Tip", "rightObj");
    Text = Para::part<DisplayObjectContainer>(fields, "Tip", "Text");
    Para::read(&fields, "Tip", "center_width", center_width);
    Para::read(&fields, "Tip", "left_width", left_width);
    Para::read(&fields, "Tip", "right_width", right_width);
}

void Tip::Init(std::string_view fontName, std::string_view txtstr, const Hashtable* Para) {
    if (display_mc_deleted) return;
    if (DisplayObjectContainer* t = Text.get()) addChild(t, false);
    for (const Handle<DisplayObject>& piece : {leftObj, centerObj, rightObj}) {
        if (DisplayObject* p = piece.get()) {
            addChild(p, false);
            p->alpha(PIECE_ALPHA);
        }
    }

    Stage* stage = Stage::of(*this);
    // Made once and kept in DimissTime, so a later Init does not add a second timer.
    if (!DimissTime) {
        Engine::Node* n = stage ? stage->GetObject() : &node().scene().createNode("Object");
        Timer& timer = n->addBehaviour<Timer>();
        addChild(&timer, true);
        timer.init(Timer::TIMER_ONELOOP_UPDATE, SHOW_SECONDS, 1);
        DimissTime = &timer;
    }

    DisplayObjectContainer* holder = Text.get();
    ImageText* text = stage && holder ? stage->addFontText(*holder, "Tip") : nullptr;
    float w = 0;
    if (text) {
        text->Init(fontName, txtstr, Para);
        textObject = text;
        w = text->FontWidth();
    } else {
        Log::error("Tip: no stage \"Font\" template or no text holder; the toast shows no text");
    }

    // The caps move outward from their template places by half the text plus half their own width.
    // With w = 200 and the default widths, scaleX is 20 and each cap moves 112.5; with no text w
    // is 0 and each cap still moves 12.5.
    if (DisplayObject* c = centerObj.get(); c && center_width > 0) c->scaleX(w / center_width);
    if (DisplayObject* l = leftObj.get()) l->x(l->x() - (w / 2 + left_width / 2));
    if (DisplayObject* r = rightObj.get()) r->x(r->x() + (w / 2 + right_width / 2));

    // Last, because this call shows the window at once: the pieces must be in place before the
    // scale tween starts.
    WindowsBase::Init(WindowId, nullptr);
}

void Tip::WindowsIn(std::string_view) {
    Timer* timer = DimissTime.get();
    if (!timer) return;
    // Listening before the start means the completion cannot be missed.
    timer->addEventListener(TimerEvent::TIMER_COMPLETE, handler<&Tip::WaitDissComplete>(this));
    if (!timer->running()) timer->start();
}

void Tip::WaitDissComplete() {
    if (Timer* timer = DimissTime.get()) {
        timer->removeEventListener(TimerEvent::TIMER_COMPLETE, handler<&Tip::WaitDissComplete>(this));
    }
    // The text travels to WindowsOut, which ignores it.
    HideWindow("test");
}

void Tip::WindowsOut(std::string_view) { Dispose(); }

void Tip::Dispose() {
    if (display_mc_deleted) return;
    // The timer is one of the window's children; said here for the reader
    // and for a timer some caller took out of the window.
    if (Timer* timer = DimissTime.get()) timer->Dispose();
    // The base then takes id 25 out of _winpool.
    DimissTime.reset();
    WindowsBase::Dispose();
}

}  // namespace Tavolin::Core::Window
