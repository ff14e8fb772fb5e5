#include "shell/HighPage.hpp"

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ParaReader.hpp"
#include "effects/GameScoreScript.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"
#include "tween/TweenButton.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Display::TweenButton;
namespace Para = Tavolin::Core::Display::Para;

namespace {
constexpr std::string_view kOwner = "HighPage";
}

void HighPage::onBind(const Hashtable& fields) {
    PageInterface::onBind(fields);
    buttomkuang = Para::part<DisplayObject>(fields, kOwner, "buttomkuang");
    buttomIcon = Para::part<DisplayObject>(fields, kOwner, "buttomIcon");
    SoundBtn = Para::part<TweenButton>(fields, kOwner, "SoundBtn");
    SoundX = Para::node(fields, kOwner, "SoundX");
    HighNum = Para::part<GameScoreScript>(fields, kOwner, "HighNum");
    RankButton = Para::part<SimpleButton>(fields, kOwner, "RankButton");
    RankTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "RankTxt");
    MenuButton = Para::part<SimpleButton>(fields, kOwner, "MenuButton");
    MenuTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "MenuTxt");
}

void HighPage::OnInit(int pageIndex) {
    PageInterface::OnInit(pageIndex);
    PageParts::setUpSoundSwitch(SoundBtn.get(), SoundX.get());

    PageParts::layoutBottom(*this, buttomIcon.get(), buttomkuang.get());
    if (TweenButton* b = SoundBtn.get()) addChildAdapte(b, false);
    if (SimpleButton* b = RankButton.get()) addChild(b, false);
    if (SimpleButton* b = MenuButton.get()) addChild(b, false);
    PageParts::liftMainButton(RankButton.get());
    PageParts::liftMainButton(MenuButton.get());

    GameData& store = GameData::getInstance();
    PageParts::showNumber(HighNum.get(), store.getHighScore(store.scoreMode_Index));

    PageParts::addLabel(*this, RankTxt.get(), "Leaderboard", PageParts::buttonLabel(16));
    PageParts::addLabel(*this, MenuTxt.get(), "back menu", PageParts::buttonLabel(17));
}

void HighPage::OnShow(const Hashtable& Para) {
    if (init) return;
    init = true;
    PageInterface::OnShow(Para);
    wireButtons(true);
    PageParts::showBanner(*this, 380, 150);
    PageParts::offerPopup(*this);
}

void HighPage::wireButtons(bool on) {
    PageParts::onMouseUp<&HighPage::SoundBtnHandle>(*this, SoundBtn.get(), on);
    PageParts::onMouseUp<&HighPage::RankHandle>(*this, RankButton.get(), on);
    PageParts::onMouseUp<&HighPage::MenuHandle>(*this, MenuButton.get(), on);
}

void HighPage::SoundBtnHandle() {
    PageParts::playButtonSound(*this);
    PageParts::switchSound(*this, SoundX.get());
}

void HighPage::RankHandle() {
    PageParts::playButtonSound(*this);
    GameData::getInstance().ShowLeaderBoard();
}

void HighPage::MenuHandle() {
    PageParts::playButtonSound(*this);
    if (Stage* s = Stage::of(*this)) s->BackToPage(GameConfig::MENU_INDEX);
}

void HighPage::Dispose() {
    if (display_mc_deleted) return;
    // The handlers sit on the buttons, which the container's disposal
    // takes down after this; off first, so nothing reaches a going page.
    wireButtons(false);
    clearEvents();
    PageInterface::Dispose();
}
