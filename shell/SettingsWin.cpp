/*
 * Runs a window with two stepped volumes, two on/off switches and a close button. init places the
 * template's parts, draws the captions and starts the entry; WindowsIn then wires the buttons, and
 * WindowsOut tells the page when the window has gone. A press goes through a handler that first
 * checks whether it still counts, then writes through a PlayerSettings built on the spot, after
 * which showValues redraws the values. OnKey changes no setting itself: it moves the focus kept in
 * keys and clicks the focused button, so keys and pointer end in the same handlers.
 */
#include "shell/SettingsWin.hpp"

#include <string>

#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/backend/Backend.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"

using Engine::Key;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Fonts::ImageText;
namespace Para = Tavolin::Core::Display::Para;
using Channel = PlayerSettings::Channel;

namespace {
constexpr std::string_view kOwner = "SettingsWin";

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// -1 up, +1 down, 0 for any other key.
int upDownOf(Key k) {
    if (k == Key::Up || k == Key::PadUp) return -1;
    if (k == Key::Down || k == Key::PadDown) return 1;
    return 0;
}
}  // namespace

int SettingsWin::sideOf(Key k) {
    if (k == Key::Left || k == Key::PadLeft) return -1;
    if (k == Key::Right || k == Key::PadRight) return 1;
    return 0;
}

void SettingsWin::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    const auto button = [&fields](std::string_view key) { return Para::part<SimpleButton>(fields, kOwner, key); };
    const auto holder = [&fields](std::string_view key) { return Para::part<DisplayObjectContainer>(fields, kOwner, key); };
    musicDownBtn = button("musicDownBtn");
    musicUpBtn = button("musicUpBtn");
    effectsDownBtn = button("effectsDownBtn");
    effectsUpBtn = button("effectsUpBtn");
    aimBtn = button("aimBtn");
    fullBtn = button("fullBtn");
    closeBtn = button("closeBtn");
    musicTxt = holder("musicTxt");
    musicNum = holder("musicNum");
    effectsTxt = holder("effectsTxt");
    effectsNum = holder("effectsNum");
    aimTxt = holder("aimTxt");
    aimState = holder("aimState");
    fullTxt = holder("fullTxt");
    fullState = holder("fullState");
    closeTxt = holder("closeTxt");
    titleTxt = holder("titleTxt");
}

// Built anew for each call over the scene's preferences, so the window keeps no copy that could
// fall behind a change made elsewhere, such as the stage's own keys.
PlayerSettings SettingsWin::settings() const { return PlayerSettings(node().scene().services().prefs); }

void SettingsWin::init() {
    // Every part where the template put it; the rows' names once, the values
    // from the store.
    for (const Button& b : {musicDownBtn, musicUpBtn, effectsDownBtn, effectsUpBtn, aimBtn, fullBtn, closeBtn}) {
        if (SimpleButton* p = b.get()) addChild(p, false);
    }
    // These four holders go in empty; showValues gives them their text.
    for (const Holder& h : {musicNum, effectsNum, aimState, fullState}) {
        if (DisplayObjectContainer* c = h.get()) addChild(c, false);
    }
    struct Label {
        const Holder* holder;
        std::string_view text;
        float scale;
    };
    // The title large, the rows' names a little small so "FULL SCREEN"
    // keeps clear of the panel's edge.
    const Label labels[] = {{&titleTxt, "SETTINGS", 1.3f}, {&musicTxt, "MUSIC", 0.85f},
                            {&effectsTxt, "EFFECTS", 0.85f}, {&aimTxt, "AIM GUIDE", 0.85f},
                            {&fullTxt, "FULL SCREEN", 0.85f}, {&closeTxt, "CLOSE", 1.0f}};
    for (const Label& l : labels) {
        if (DisplayObjectContainer* c = l.holder->get()) {
            addChild(c, false);
            AddCaption(c, l.text, l.scale);
        }
    }
    // The values are drawn before Init starts the entry, so the window grows in with its captions
    // complete.
    showValues();
    Init(WindowId, nullptr);
}

void SettingsWin::showValues() {
    if (!node().scene().hasServices()) return;
    const PlayerSettings s = settings();
    // The old text is disposed and its handle cleared before the new one is added, or both would
    // stand in the holder on top of each other. Without a holder the handle stays empty.
    const auto show = [this](Handle<ImageText>& value, DisplayObjectContainer* holder, const std::string& text) {
        if (ImageText* old = value.get()) old->Dispose();
        value.reset();
        if (holder) value = AddCaption(holder, text);
    };
    show(musicValue_, musicNum.get(), std::to_string(s.volume(Channel::Music)));
    show(effectsValue_, effectsNum.get(), std::to_string(s.volume(Channel::Effects)));
    show(aimValue_, aimState.get(), onOff(s.aimGuide()));
    // Read from the backend and not from the store, so the caption tells the state the screen is
    // really in.
    show(fullValue_, fullState.get(), onOff(node().scene().services().backend.fullscreen()));
}

void SettingsWin::WindowsIn(std::string_view) { wireButtons(true); }

// Dispose calls this with false to take off what WindowsIn put on, so a new button belongs in this
// one list to be handled both ways.
void SettingsWin::wireButtons(bool on) {
    PageParts::onMouseUp<&SettingsWin::musicDownHandle>(*this, musicDownBtn.get(), on);
    PageParts::onMouseUp<&SettingsWin::musicUpHandle>(*this, musicUpBtn.get(), on);
    PageParts::onMouseUp<&SettingsWin::effectsDownHandle>(*this, effectsDownBtn.get(), on);
    PageParts::onMouseUp<&SettingsWin::effectsUpHandle>(*this, effectsUpBtn.get(), on);
    PageParts::onMouseUp<&SettingsWin::aimHandle>(*this, aimBtn.get(), on);
    PageParts::onMouseUp<&SettingsWin::fullHandle>(*this, fullBtn.get(), on);
    PageParts::onMouseUp<&SettingsWin::closeHandle>(*this, closeBtn.get(), on);
}

void SettingsWin::stepVolume(Channel channel, int direction) {
    if (leaving()) return;
    settings().stepVolume(channel, direction);
    // This second PlayerSettings sees the new step only through the store, so the step has to be
    // written first. Off the stage the volume is still stored, just not applied to any player.
    if (Stage* stage = Stage::of(*this)) settings().applyVolumes(*stage);
    showValues();
    // After the change: the click is heard at the effects' new volume.
    PlayButtonSound();
}

void SettingsWin::musicDownHandle() { stepVolume(Channel::Music, -1); }
void SettingsWin::musicUpHandle() { stepVolume(Channel::Music, 1); }
void SettingsWin::effectsDownHandle() { stepVolume(Channel::Effects, -1); }
void SettingsWin::effectsUpHandle() { stepVolume(Channel::Effects, 1); }

void SettingsWin::aimHandle() {
    if (!pressAccepted()) return;
    PlayerSettings s = settings();
    s.setAimGuide(!s.aimGuide());
    showValues();
}

void SettingsWin::fullHandle() {
    if (!pressAccepted()) return;
    Engine::Backend& backend = node().scene().services().backend;
    // The target is the opposite of what the backend reports now, so a switch made by F11 while
    // the window is open does not put this button out of step.
    settings().switchFullscreen(backend, !backend.fullscreen());
    showValues();
}

void SettingsWin::closeHandle() {
    if (pressAccepted()) HideWindow("close");
}

void SettingsWin::WindowsOut(std::string_view Type) { tellPage(CLOSE_MESSAGE, Type); }

// --- keys ------------------------------------------------------------------------------

std::array<SettingsWin::Row, 5> SettingsWin::rows() {
    // The order here is the order up and down travel in, and the first button of a row is where
    // the focus lands. The pointers are taken fresh from the handles on each call and should not
    // be kept beyond one key.
    return {{{musicDownBtn.get(), musicUpBtn.get()},
             {effectsDownBtn.get(), effectsUpBtn.get()},
             {aimBtn.get(), nullptr},
             {fullBtn.get(), nullptr},
             {closeBtn.get(), nullptr}}};
}

int SettingsWin::rowOf(const SimpleButton* button) {
    // Without this test a null button would match the empty second place of a one-button row and
    // be taken for that row.
    if (!button) return -1;
    const auto all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].first == button || all[i].second == button) return static_cast<int>(i);
    }
    return -1;
}

// A button that is not in keys.order leaves the focus where it was.
void SettingsWin::focus(SimpleButton* button) {
    for (std::size_t i = 0; i < keys.order.size(); ++i) {
        if (keys.order[i].get() == button) keys.focused = i;
    }
}

bool SettingsWin::OnKey(const Engine::KeyEvent& event) {
    if (event.kind != Engine::KeyEvent::Kind::Press || !takesKeys()) return false;
    Stage* stage = Stage::of(*this);
    KeyFocus* ring = stage ? stage->keyFocus() : nullptr;
    // The first key only shows the ring, as everywhere.
    if (!ring || !ring->ringShown()) return false;
    const int row = rowOf(keys.current());
    if (row < 0) return false;
    const auto all = rows();
    if (const int down = upDownOf(event.key); down != 0) {
        const int n = static_cast<int>(all.size());
        for (int i = 1; i < n; ++i) {
            // Wraps at both ends: from row 0 going up, (0 - 1) % 5 is -1, and adding 5 gives row
            // 4; from row 4 going down, 5 % 5 gives row 0. The loop ends before it comes back to
            // the starting row, and rows that cannot take the focus are passed over.
            SimpleButton* next = all[static_cast<std::size_t>(((row + down * i) % n + n) % n)].first;
            if (KeyButtons::focusable(next)) {
                focus(next);
                return true;
            }
        }
        return false;
    }
    const int side = sideOf(event.key);
    if (side == 0) return false;
    const Row& r = all[static_cast<std::size_t>(row)];
    if (r.second) {
        // A volume row: the step's own button, pressed as the pointer would.
        SimpleButton* step = side < 0 ? r.first : r.second;
        // The focus moves to the step's button even while the window is not pressable; only the
        // click waits for that.
        focus(step);
        if (keys.pressable) KeyFocus::click(step);
    } else if (r.first != closeBtn.get() && !event.repeat && keys.pressable) {
        // Repeats of a held key are kept out here because each would flip the switch again, while
        // on a volume row they go on stepping. Left and right do the same on a switch; on the
        // close row they are used up without effect.
        KeyFocus::click(r.first);
    }
    return true;
}

void SettingsWin::Dispose() {
    if (display_mc_deleted) return;
    // Done before the base disposal, while the handles can still lead to the buttons.
    wireButtons(false);
    WindowsBase::Dispose();
}
