/*
 * Small building blocks that pages share: labels, placement that follows the screen's clipped
 * height, the button sound, the banner, the pop-up choice and the sound switch. They keep no state
 * of their own; each works on the page or object passed in, reaching the stage through the page
 * and the sound setting through the GameData store. A missing object is generally skipped, so a
 * page need not have every part.
 */
#include "shell/PageParts.hpp"

#include <string>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ScreenAdaptation.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Scene.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageInterface.hpp"
#include "shell/Stage.hpp"
#include "tween/TweenButton.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Fonts::ImageText;
using Tavolin::Core::Utils::Log;

namespace PageParts {

Hashtable buttonLabel(int fontWidth) {
    return Hashtable{{"offY", -14},
                     {"fontWidth", fontWidth},
                     {"sortLayer", "GroundLayer"},
                     {"sortId", 4},
                     {"align", ImageText::alignCenter}};
}

// Returns null when the stage, the holder or the text object is missing, so callers must check.
// The rows argument only chooses which initialiser lays out the text.
ImageText* addLabel(PageInterface& page, DisplayObjectContainer* holder, std::string_view text, const Hashtable& para,
                    Rows rows, std::string_view font) {
    Stage* stage = Stage::of(page);
    if (!stage || !holder) {
        Log::error("Page label \"" + std::string(text) + "\": no stage or no holder");
        return nullptr;
    }
    ImageText* label = stage->addFontText(*holder, "Page label \"" + std::string(text) + "\"");
    if (!label) return nullptr;
    if (rows == Rows::BetweenWords) {
        label->InitWords(font, text, &para);
    } else {
        label->Init(font, text, &para);
    }
    return label;
}

void layoutBottom(PageInterface& page, DisplayObject* icon, DisplayObject* frame) {
    const float h = ScreenAdaptation::clip_flash_height;
    if (icon) {
        page.addChildAdapte(icon, false);
        // The shift is applied after the icon has been added, to the y it has then.
        icon->y(icon->y() - h);
    }
    if (frame) {
        page.addChildAdapte(frame, false);
        frame->y(frame->y() - h);
        // The frame gets 2 units back once the clip exceeds 2. With a clip of 30, an icon and a
        // frame both at 700 end at 670 and 672; with a clip of 2 both end at 698.
        if (h > 2) frame->y(frame->y() + 2);
    }
}

void liftMainButton(DisplayObject* button) {
    // Moves by a third of the clip: a clip of 30 takes 10 off y.
    if (button) button->y(button->y() - ScreenAdaptation::clip_flash_height / 3);
}

void playButtonSound(PageInterface& page) {
    Stage* stage = Stage::of(page);
    if (SoundManage* s = stage ? stage->Sound.get() : nullptr) s->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
}

void showBanner(PageInterface& page, float x, float y) {
    Stage* stage = Stage::of(page);
    if (FlowAds* banner = stage ? stage->FlowAdsObject() : nullptr) banner->ShowFlowAds(x, y);
}

void offerPopup(PageInterface& page) {
    // A draw of 4 or more picks the recommendation pop-up, 0 to 3 the rating one.
    if (page.node().scene().random().nextInt(10) > 3) {
        page.showTuijianApp(false);
    } else {
        page.ShowPopUpRate(false);
    }
}

void showNumber(GameScoreScript* digits, int number) {
    if (!digits) return;
    digits->init();
    digits->setNumber(number);
}

void showSoundMark(Engine::Node* mark) {
    // The mark stands for silence: it is active while sound is off.
    if (mark) mark->setActive(!GameData::getInstance().sound);
}

void setUpSoundSwitch(Tavolin::Core::Display::TweenButton* button, Engine::Node* mark) {
    showSoundMark(mark);
    if (!button) return;
    button->TweenButtonDowntype(Tavolin::Core::Display::TweenButtonType::MoveToFromLeftToRight);
    button->TweenButtonUptype(Tavolin::Core::Display::TweenButtonType::MoveToFromRightToLeft);
}

void switchSound(PageInterface& page, Engine::Node* mark) {
    GameData& store = GameData::getInstance();
    // Only the sound setting decides, and music is set to match: with sound on and music off, one
    // press turns both off.
    const bool on = !store.sound;
    store.sound = on;
    store.music = on;
    showSoundMark(mark);
    // These read the store to mute or unmute the players, so both settings must be written first.
    page.SoundSelectHandle();
    page.MusicSelectHandle();
}

}  // namespace PageParts
