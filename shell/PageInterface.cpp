/*
 * Gives pages their common behaviour: keys go to the topmost window that takes them or else to the
 * page's own buttons, toasts are made on demand, and the sound players are set from the store. The
 * stage is looked up again at each use, and most methods quietly do nothing without one. OnShow
 * makes the page the current one for the screen adaptation, and Dispose takes that back.
 */
#include "shell/PageInterface.hpp"

#include "core/Log.hpp"
#include "core/TypeCast.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ScreenAdaptation.hpp"
#include "effects/SoundBase.hpp"
#include "effects/SoundManage.hpp"
#include "engine/MessageTable.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "platform/UHttp.hpp"
#include "shell/Stage.hpp"
#include "shell/Tip.hpp"
#include "shell/WindowsBase.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Fonts::ImageText;
using Tavolin::Core::Utils::Log;

// The recommendation pop-up's operations live in PagePopups.cpp.

PageInterface::PageInterface(Engine::Node& node) : AdapteInterface(node) { setRole(Role::Page); }

PageInterface::~PageInterface() = default;

const Engine::MessageTable* PageInterface::messages() const {
    // Built once and shared by all pages; it links to the base's table, so the messages handled
    // there stay reachable.
    static const Engine::MessageEntry entries[] = {
        Engine::message<&PageInterface::PopUpCloseHandle>("PopUpCloseHandle"),
    };
    static const Engine::MessageTable table{entries, AdapteInterface::messages()};
    return &table;
}

Stage* PageInterface::stageObject() const { return Stage::of(*this); }

void PageInterface::onBind(const Hashtable& fields) {
    AdapteInterface::onBind(fields);
    keys.bind(fields, node(), node().name());
}

bool PageInterface::OnKey(const Engine::KeyEvent& event) {
    Stage* stage = stageObject();
    KeyFocus* focus = stage ? stage->keyFocus() : nullptr;
    WindowsBase* window = keyWindow();
    // The window's buttons replace the page's rather than adding to them. Without a stage or a key
    // focus the key counts as unused.
    return focus && focus->onKey(event, window ? &window->keys : &keys);
}

WindowsBase* PageInterface::keyWindow() const {
    // Goes from the last child down and looks at direct children only; a window nested deeper is
    // not found.
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto* w = TypeCast::to<WindowsBase>(getChildAt(i));  // every frame: the remembered cast
        if (w && w->takesKeys()) return w;
    }
    return nullptr;
}

void PageInterface::OnInit(int pageIndex) {
    PAGE_INDEX = pageIndex;
    root(this);
}

void PageInterface::OnShow(const Hashtable&) { ScreenAdaptation::curPage = this; }

void PageInterface::ShowTip(std::string_view fontName, std::string_view text, const Hashtable* fontPara) {
    Stage* stage = stageObject();
    if (!stage) {
        Log::error("ShowTip: the page is not on the stage");
        return;
    }
    DisplayObjectContainer* holder = TipContainer.get();
    // The holder is made at the first toast and reused by later ones.
    if (!holder) {
        Engine::Node* n = stage->GetObject();
        holder = &n->addBehaviour<DisplayObjectContainer>();
        holder->name("TipContainer");
        addChild(holder, true);
        TipContainer = holder;
    }
    // One toast at a time: a call made while a tip is open is dropped, not queued.
    if (WindowsBase::ContainWindow(Tavolin::Core::Window::Tip::WindowId)) return;
    // Used only when fontPara is null. A table passed in replaces these values as a whole, so keys
    // it lacks are not filled in from here.
    const Hashtable defaults{{"offY", -15.0f},      {"fontWidth", 26.0f}, {"sortLayer", "win"},
                             {"sortId", 21},        {"scale", 0.9f},      {"rowWidth", 1000.0f},
                             {"align", ImageText::alignCenter}};
    Engine::Node* n = stage->GetInstantiateObject("Tip");
    auto* tip = n ? n->behaviour<Tavolin::Core::Window::Tip>() : nullptr;
    if (!tip) {
        Log::error("ShowTip: the \"Tip\" template gives no tip window");
        if (n) node().scene().destroy(*n);
        return;
    }
    holder->addChild(tip, true);
    tip->Init(fontName, text, fontPara ? fontPara : &defaults);
}

namespace {

// A player follows its switch in the store: heard when on, muted when off.
void follow(SoundBase* player, bool on) {
    if (!player) return;
    if (on) {
        player->UnMute();
    } else {
        player->Mute();
    }
}

}  // namespace

void PageInterface::MusicSelectHandle() {
    Stage* stage = stageObject();
    follow(stage ? stage->Music.get() : nullptr, GameData::getInstance().music);
}

void PageInterface::SoundSelectHandle() {
    Stage* stage = stageObject();
    follow(stage ? stage->Sound.get() : nullptr, GameData::getInstance().sound);
}

void PageInterface::Dispose() {
    // Disposal can arrive from the manager, a parent or the end-of-life notice; a repeated call
    // ends here.
    if (display_mc_deleted) return;
    ScreenAdaptation::canDraw = false;
    // Cleared only if it is still this page, so disposing an old page does not unset one shown
    // since.
    if (ScreenAdaptation::curPage.get() == this) ScreenAdaptation::curPage.reset();
    // The download is disposed while the page is still whole, before the base's teardown.
    if (DownLoadHttp) {
        DownLoadHttp->Dispose();
        DownLoadHttp.reset();
    }
    PopupObj.reset();
    AdapteInterface::Dispose();
}
