/*
 * Puts the instructions and a menu button on a page, leaving layout, labels, banner and pop-up to
 * the PageParts helpers. onBind takes the parts out of the template fields and must have run
 * before OnInit, which places and labels them. The first OnShow puts MenuHandle on the button;
 * from then on a click goes through it to the stage, which changes the page. Dispose undoes that
 * wiring before the base class disposes the page.
 */
#include "shell/HelpPage.hpp"

#include "data/GameConfig.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Fonts::ImageText;
namespace Para = Tavolin::Core::Display::Para;

namespace {
constexpr std::string_view kOwner = "HelpPage";
}

void HelpPage::onBind(const Hashtable& fields) {
    PageInterface::onBind(fields);
    buttomkuang = Para::part<DisplayObject>(fields, kOwner, "buttomkuang");
    buttomIcon = Para::part<DisplayObject>(fields, kOwner, "buttomIcon");
    MenuButton = Para::part<SimpleButton>(fields, kOwner, "MenuButton");
    MenuTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "MenuTxt");
    Msg = Para::part<DisplayObjectContainer>(fields, kOwner, "Msg");
}

void HelpPage::OnInit(int pageIndex) {
    PageInterface::OnInit(pageIndex);
    PageParts::layoutBottom(*this, buttomIcon.get(), buttomkuang.get());
    // The button is added before it is lifted, so the lift works on its place within this page.
    if (SimpleButton* b = MenuButton.get()) addChild(b, false);
    PageParts::liftMainButton(MenuButton.get());

    const Hashtable msgPara{{"offY", -20},           {"fontWidth", 18},          {"sortLayer", "GroundLayer"},
                            {"sortId", 5},           {"scale", MSG_SCALE},       {"rowWidth", MSG_ROW_WIDTH},
                            {"rowHeight", MSG_ROW_HEIGHT}, {"align", ImageText::alignCenter}};
    PageParts::addLabel(*this, Msg.get(), INSTRUCTIONS, msgPara, PageParts::Rows::BetweenWords);
    PageParts::addLabel(*this, MenuTxt.get(), "back menu", PageParts::buttonLabel(17));
}

void HelpPage::OnShow(const Hashtable& Para) {
    // A later show returns here, so the handler, the banner and the pop-up offer are not added a
    // second time.
    if (init) return;
    init = true;
    PageInterface::OnShow(Para);
    PageParts::onMouseUp<&HelpPage::MenuHandle>(*this, MenuButton.get(), true);
    PageParts::showBanner(*this, 80, 60);
    PageParts::offerPopup(*this);
}

void HelpPage::MenuHandle() {
    PageParts::playButtonSound(*this);
    // Without a stage above the page, the click only plays its sound.
    if (Stage* s = Stage::of(*this)) s->BackToPage(GameConfig::MENU_INDEX);
}

void HelpPage::Dispose() {
    // A second call ends here, since the first has already taken the handler off and disposed the
    // base.
    if (display_mc_deleted) return;
    // The handler sits on the button, which the container's disposal takes
    // down after this; off first, so nothing reaches a going page.
    PageParts::onMouseUp<&HelpPage::MenuHandle>(*this, MenuButton.get(), false);
    clearEvents();
    PageInterface::Dispose();
}
