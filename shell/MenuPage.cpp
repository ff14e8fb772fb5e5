/*
 * Builds the main menu from two facts in the run store: whether a run is kept and the furthest
 * level reached. OnInit reads them once to place the column, switch buttons off and write the
 * labels; OnShow then connects the buttons to their handlers. The page handlers hand over to the
 * Stage, which gets the start level or the wish to continue as a page parameter. The arrows, the
 * keys and the play label share furthest_ and startLevel_, and settings_ decides whether an open
 * window sees a key first.
 */
#include "shell/MenuPage.hpp"

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/backend/Backend.hpp"
#include "game/SavedRun.hpp"
#include "core/Log.hpp"
#include "engine/MessageTable.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/PageParts.hpp"
#include "shell/SettingsWin.hpp"
#include "shell/Stage.hpp"
#include "tween/TweenButton.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Display::TweenButton;
using Tavolin::Core::Fonts::ImageText;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

namespace {
constexpr std::string_view kOwner = "MenuPage";
// The column with the continue button on top (in the template where the
// play button is): it starts this much higher and its buttons are this far
// apart, design units, so five fit between the logo and the bottom bar.
constexpr float kColumnRaise = 35;
constexpr float kColumnStep = 78;
// The play button's label with the start level: a little narrower than the
// other labels, so "PLAY LEVEL 9999" stays on the face.
constexpr int kLevelLabelWidth = 14;
}  // namespace

const Engine::MessageTable* MenuPage::messages() const {
    static const Engine::MessageEntry entries[] = {
        Engine::message<&MenuPage::SettingsWinClose>(SettingsWin::CLOSE_MESSAGE),
    };
    // Chained to the base page's table, so the messages PageInterface handles still reach it. Both
    // statics are built on the first call and shared by all menu pages.
    static const Engine::MessageTable table{entries, PageInterface::messages()};
    return &table;
}

void MenuPage::onBind(const Hashtable& fields) {
    PageInterface::onBind(fields);
    buttomkuang = Para::part<DisplayObject>(fields, kOwner, "buttomkuang");
    buttomIcon = Para::part<DisplayObject>(fields, kOwner, "buttomIcon");
    SoundBtn = Para::part<TweenButton>(fields, kOwner, "SoundBtn");
    SoundX = Para::node(fields, kOwner, "SoundX");
    ContinueButton = Para::part<SimpleButton>(fields, kOwner, "ContinueButton");
    PlayButton = Para::part<SimpleButton>(fields, kOwner, "PlayButton");
    HighScoreButton = Para::part<SimpleButton>(fields, kOwner, "HighScoreButton");
    HelpButton = Para::part<SimpleButton>(fields, kOwner, "HelpButton");
    QuitButton = Para::part<SimpleButton>(fields, kOwner, "QuitButton");
    ContinueTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "ContinueTxt");
    PlayTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "PlayTxt");
    HighScoreTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "HighScoreTxt");
    HelpTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "HelpTxt");
    QuitTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "QuitTxt");
    SettingsButton = Para::part<SimpleButton>(fields, kOwner, "SettingsButton");
    LevelDownButton = Para::part<SimpleButton>(fields, kOwner, "LevelDownButton");
    LevelUpButton = Para::part<SimpleButton>(fields, kOwner, "LevelUpButton");
    Para::read(&fields, kOwner, "SettingsWin_link", SettingsWin_link);
}

void MenuPage::OnInit(int pageIndex) {
    PageInterface::OnInit(pageIndex);
    PageParts::setUpSoundSwitch(SoundBtn.get(), SoundX.get());

    PageParts::layoutBottom(*this, buttomIcon.get(), buttomkuang.get());
    // A button the template leaves out is an empty handle and is skipped, here and in the steps
    // below.
    const auto fitted = [this](DisplayObject* b) {
        if (b) addChildAdapte(b, false);
    };
    fitted(SoundBtn.get());
    fitted(ContinueButton.get());
    fitted(PlayButton.get());
    fitted(HighScoreButton.get());
    fitted(HelpButton.get());
    fitted(QuitButton.get());
    fitted(SettingsButton.get());
    fitted(LevelDownButton.get());
    fitted(LevelUpButton.get());
    const RunStore runs(GameData::getInstance().prefs());
    const bool kept = runs.hasRun();
    // Needed before the arrows and the play label are set up, as both depend on it. It is not read
    // again while the page lives.
    furthest_ = runs.furthestLevel();
    // Before the arrows are placed, since they copy the play button's y and would otherwise stay
    // at its old height.
    layoutColumn(kept);
    PageParts::liftMainButton(ContinueButton.get());
    PageParts::liftMainButton(PlayButton.get());
    PageParts::liftMainButton(HighScoreButton.get());
    PageParts::liftMainButton(HelpButton.get());
    PageParts::liftMainButton(QuitButton.get());
    // The arrows beside the play button, wherever the column put it.
    for (SimpleButton* arrow : {LevelDownButton.get(), LevelUpButton.get()}) {
        if (!arrow) continue;
        if (const SimpleButton* play = PlayButton.get()) arrow->y(play->y());
        // With only level 1 on offer there is nothing to step through. This comes after the arrows
        // were added, because adding switches them on.
        arrow->node().setActive(furthest_ > 1);
    }
    // Off after it was added (adding a child puts it on).
    if (SimpleButton* b = ContinueButton.get(); b && !kept) b->node().setActive(false);
    // Where the game cannot end itself (a browser tab), a quit button would
    // only freeze the page; the focus ring skips it with it.
    if (SimpleButton* b = QuitButton.get(); b && !platformCanQuit()) b->node().setActive(false);

    PageParts::addLabel(*this, ContinueTxt.get(), "Continue", PageParts::buttonLabel(17));
    showPlayLabel();
    PageParts::addLabel(*this, HighScoreTxt.get(), "High Score", PageParts::buttonLabel(17));
    PageParts::addLabel(*this, HelpTxt.get(), "Game Help", PageParts::buttonLabel(17));
    PageParts::addLabel(*this, QuitTxt.get(), "Quit Game", PageParts::buttonLabel(17));
}

void MenuPage::layoutColumn(bool withContinue) {
    SimpleButton* cont = ContinueButton.get();
    if (!withContinue || !cont) return;
    // With the continue button made at y 200, the five buttons land at 165, 243, 321, 399 and 477.
    // Without a kept run this is never reached and the template's positions stand.
    float y = cont->y() - kColumnRaise;
    for (SimpleButton* b : {cont, PlayButton.get(), HighScoreButton.get(), HelpButton.get(), QuitButton.get()}) {
        if (b) b->y(y);
        // Advances for a missing button too, so its slot stays empty and the ones below keep their
        // places.
        y += kColumnStep;
    }
}

void MenuPage::OnShow(const Hashtable& Para) {
    // Only the first show gets through; a later one returns before the base's OnShow, so the
    // handlers are not added twice.
    if (init) return;
    init = true;
    PageInterface::OnShow(Para);
    wireButtons(true);
    PageParts::showBanner(*this, 380, 150);
}

// One list serves both connecting and disconnecting, so a button added here is also released in
// Dispose.
void MenuPage::wireButtons(bool on) {
    PageParts::onMouseUp<&MenuPage::SoundBtnHandle>(*this, SoundBtn.get(), on);
    PageParts::onMouseUp<&MenuPage::ContinueHandle>(*this, ContinueButton.get(), on);
    PageParts::onMouseUp<&MenuPage::PlayHandle>(*this, PlayButton.get(), on);
    PageParts::onMouseUp<&MenuPage::HighHandle>(*this, HighScoreButton.get(), on);
    PageParts::onMouseUp<&MenuPage::HelpHandle>(*this, HelpButton.get(), on);
    PageParts::onMouseUp<&MenuPage::QuitHandle>(*this, QuitButton.get(), on);
    PageParts::onMouseUp<&MenuPage::SettingsHandle>(*this, SettingsButton.get(), on);
    PageParts::onMouseUp<&MenuPage::LevelDownHandle>(*this, LevelDownButton.get(), on);
    PageParts::onMouseUp<&MenuPage::LevelUpHandle>(*this, LevelUpButton.get(), on);
}

void MenuPage::showPlayLabel() {
    // Each call makes a new text, so the old one has to go first or the two labels would lie on
    // top of each other.
    if (ImageText* old = playLabel_.get()) old->Dispose();
    playLabel_.reset();
    if (furthest_ > 1) {
        playLabel_ = PageParts::addLabel(*this, PlayTxt.get(), "play level " + std::to_string(startLevel_),
                                         PageParts::buttonLabel(kLevelLabelWidth));
    } else {
        playLabel_ = PageParts::addLabel(*this, PlayTxt.get(), "play game", PageParts::buttonLabel(16));
    }
}

void MenuPage::stepStartLevel(int direction) {
    // Besides leaving the level at 1, this keeps the remainder below from ever dividing by zero.
    if (furthest_ <= 1) return;
    // Works on the level counted from 0; the added furthest_ turns a negative remainder positive.
    // With furthest_ 5, down from 1 gives (0 - 1) % 5 = -1, then 4, so level 5; up from 5 gives 5
    // % 5 = 0, so level 1.
    startLevel_ = ((startLevel_ - 1 + direction) % furthest_ + furthest_) % furthest_ + 1;
    showPlayLabel();
}

void MenuPage::LevelDownHandle() {
    PageParts::playButtonSound(*this);
    stepStartLevel(-1);
}

void MenuPage::LevelUpHandle() {
    PageParts::playButtonSound(*this);
    stepStartLevel(1);
}

SettingsWin* MenuPage::settingsWindow() const { return settings_.get(); }

void MenuPage::SettingsHandle() {
    PageParts::playButtonSound(*this);
    // One window at a time: pressing the button again while it is open only plays the sound.
    if (settings_) return;
    Engine::Node* n = SettingsWin_link.empty() ? nullptr : node().scene().instantiate(SettingsWin_link);
    SettingsWin* window = n ? n->behaviour<SettingsWin>() : nullptr;
    if (!window) {
        Log::error("MenuPage: the window template \"" + SettingsWin_link + "\" gives no settings window");
        // The template gave a node but no SettingsWin on it; nothing else holds that node, so it
        // is removed here instead of staying in the scene.
        if (n) node().scene().destroy(*n);
        return;
    }
    // At the design position its template gives (see WindowsBase).
    addChild(window, true);
    // Stored before init, so the page already knows its window when the window starts. From here
    // on OnKey offers it the keys and a second press is refused.
    settings_ = window;
    window->init();
}

void MenuPage::SettingsWinClose(const Value&) {
    // The handle is emptied after the disposal, which lets the settings button open a fresh window
    // next time.
    if (SettingsWin* w = settings_.get()) w->windowDispose();
    settings_.reset();
}

bool MenuPage::OnKey(const Engine::KeyEvent& event) {
    // A key the window does not take falls through to the page's own handling below.
    if (SettingsWin* w = settings_.get(); w && w->OnKey(event)) return true;
    // Left and right on the play button choose its level, once the ring
    // shows (the first key only shows it) and no window holds the keys.
    const int side = SettingsWin::sideOf(event.key);
    // A repeated press is not filtered out, so a held key goes on stepping through the levels
    // where the host sends repeats.
    if (side != 0 && event.kind == Engine::KeyEvent::Kind::Press && furthest_ > 1 && !keyWindow()) {
        Stage* stage = Stage::of(*this);
        const KeyFocus* ring = stage ? stage->keyFocus() : nullptr;
        // While the ring is hidden, or on another button, the key goes to the base page as an
        // ordinary move of the focus.
        if (ring && ring->ringShown() && keys.current() == PlayButton.get()) {
            if (side < 0) {
                LevelDownHandle();
            } else {
                LevelUpHandle();
            }
            return true;
        }
    }
    return PageInterface::OnKey(event);
}

void MenuPage::SoundBtnHandle() {
    PageParts::playButtonSound(*this);
    PageParts::switchSound(*this, SoundX.get());
}

void MenuPage::ContinueHandle() {
    PageParts::playButtonSound(*this);
    // The game page reads the kept run itself; one that cannot be read by
    // then starts a new series there.
    const Hashtable go{{RunStore::CONTINUE_PARA, true}};
    if (Stage* s = Stage::of(*this)) s->GoToPage(GameConfig::MAIN_INDEX, &go);
}

void MenuPage::PlayHandle() {
    PageParts::playButtonSound(*this);
    Stage* s = Stage::of(*this);
    if (!s) return;
    // Level 1 is sent as no parameter at all, so the game page sees a plain new game.
    if (startLevel_ > 1) {
        const Hashtable go{{START_LEVEL_PARA, startLevel_}};
        s->GoToPage(GameConfig::MAIN_INDEX, &go);
    } else {
        s->GoToPage(GameConfig::MAIN_INDEX);
    }
}

void MenuPage::HighHandle() {
    PageParts::playButtonSound(*this);
    if (Stage* s = Stage::of(*this)) s->GoToPage(GameConfig::HIGH_INDEX);
}

void MenuPage::HelpHandle() {
    PageParts::playButtonSound(*this);
    if (Stage* s = Stage::of(*this)) s->GoToPage(GameConfig::HELP_INDEX);
}

bool MenuPage::platformCanQuit() {
    Engine::Scene& scene = node().scene();
    // A scene without services counts as able to quit, so the button stays visible there, though
    // QuitHandle then does nothing beyond the sound.
    return !scene.hasServices() || scene.services().backend.canQuit();
}

void MenuPage::QuitHandle() {
    PageParts::playButtonSound(*this);
    Engine::Scene& scene = node().scene();
    if (scene.hasServices()) scene.services().backend.requestQuit();
}

void MenuPage::Dispose() {
    // A second call ends here, so the handlers and the base are taken down once.
    if (display_mc_deleted) return;
    // The handlers sit on the buttons, which the container's disposal
    // takes down after this; off first, so nothing reaches a going page.
    wireButtons(false);
    clearEvents();
    PageInterface::Dispose();
}
