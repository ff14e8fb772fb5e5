#include "shell/MenuPage.hpp"

#include "data/GameConfig.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ParaReader.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/backend/Backend.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"
#include "tween/TweenButton.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Display::TweenButton;
namespace Para = Tavolin::Core::Display::Para;

namespace {
constexpr std::string_view kOwner = "MenuPage";
}

void MenuPage::onBind(const Hashtable& fields) {
    PageInterface::onBind(fields);
    buttomkuang = Para::part<DisplayObject>(fields, kOwner, "buttomkuang");
    buttomIcon = Para::part<DisplayObject>(fields, kOwner, "buttomIcon");
    SoundBtn = Para::part<TweenButton>(fields, kOwner, "SoundBtn");
    SoundX = Para::node(fields, kOwner, "SoundX");
    PlayButton = Para::part<SimpleButton>(fields, kOwner, "PlayButton");
    HighScoreButton = Para::part<SimpleButton>(fields, kOwner, "HighScoreButton");
    HelpButton = Para::part<SimpleButton>(fields, kOwner, "HelpButton");
    QuitButton = Para::part<SimpleButton>(fields, kOwner, "QuitButton");
    PlayTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "PlayTxt");
    HighScoreTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "HighScoreTxt");
    HelpTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "HelpTxt");
    QuitTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "QuitTxt");
}

void MenuPage::OnInit(int pageIndex) {
    PageInterface::OnInit(pageIndex);
    PageParts::setUpSoundSwitch(SoundBtn.get(), SoundX.get());

    PageParts::layoutBottom(*this, buttomIcon.get(), buttomkuang.get());
    const auto fitted = [this](DisplayObject* b) {
        if (b) addChildAdapte(b, false);
    };
    fitted(SoundBtn.get());
    fitted(PlayButton.get());
    fitted(HighScoreButton.get());
    fitted(HelpButton.get());
    fitted(QuitButton.get());
    PageParts::liftMainButton(PlayButton.get());
    PageParts::liftMainButton(HighScoreButton.get());
    PageParts::liftMainButton(HelpButton.get());
    PageParts::liftMainButton(QuitButton.get());

    PageParts::addLabel(*this, PlayTxt.get(), "play game", PageParts::buttonLabel(16));
    PageParts::addLabel(*this, HighScoreTxt.get(), "High Score", PageParts::buttonLabel(17));
    PageParts::addLabel(*this, HelpTxt.get(), "Game Help", PageParts::buttonLabel(17));
    PageParts::addLabel(*this, QuitTxt.get(), "Quit Game", PageParts::buttonLabel(17));
}

void MenuPage::OnShow(const Hashtable& Para) {
    if (init) return;
    init = true;
    PageInterface::OnShow(Para);
    wireButtons(true);
    PageParts::showBanner(*this, 380, 150);
}

void MenuPage::wireButtons(bool on) {
    PageParts::onMouseUp<&MenuPage::SoundBtnHandle>(*this, SoundBtn.get(), on);
    PageParts::onMouseUp<&MenuPage::PlayHandle>(*this, PlayButton.get(), on);
    PageParts::onMouseUp<&MenuPage::HighHandle>(*this, HighScoreButton.get(), on);
    PageParts::onMouseUp<&MenuPage::HelpHandle>(*this, HelpButton.get(), on);
    PageParts::onMouseUp<&MenuPage::QuitHandle>(*this, QuitButton.get(), on);
}

void MenuPage::SoundBtnHandle() {
    PageParts::playButtonSound(*this);
    PageParts::switchSound(*this, SoundX.get());
}

void MenuPage::PlayHandle() {
    PageParts::playButtonSound(*this);
    if (Stage* s = Stage::of(*this)) s->GoToPage(GameConfig::MAIN_INDEX);
}

void MenuPage::HighHandle() {
    PageParts::playButtonSound(*this);
    if (Stage* s = Stage::of(*this)) s->GoToPage(GameConfig::HIGH_INDEX);
}

void MenuPage::HelpHandle() {
    PageParts::playButtonSound(*this);
    if (Stage* s = Stage::of(*this)) s->GoToPage(GameConfig::HELP_INDEX);
}

void MenuPage::QuitHandle() {
    PageParts::playButtonSound(*this);
    Engine::Scene& scene = node().scene();
    if (scene.hasServices()) scene.services().backend.requestQuit();
}

void MenuPage::Dispose() {
    if (display_mc_deleted) return;
    // The handlers sit on the buttons, which the container's disposal
    // takes down after this; off first, so nothing reaches a going page.
    wireButtons(false);
    clearEvents();
    PageInterface::Dispose();
}
