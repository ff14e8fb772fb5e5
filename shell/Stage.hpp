#pragma once
// The root of the application's display tree and the one object the app
// starts: it sets up the data store and the platform bridge, owns the page
// templates, the two sound players, the templates any code may clone and
// the page manager, shows the menu at once and starts the online work 0.3 s
// later.
//
// Scene fields: "emptyObject_link", "ImageText_link", "Tip_link",
// "PopAd_link", "Graphics_link" (template names; defaults "Object", "Font",
// "Tip", "PopAd", "Graphics"), "Pages" (template names by page index - 1),
// "Music" and "Sound" (child nodes carrying the players).
//
// Every display object reaches the stage's players through Stage::of(obj):
// the stage it is placed under.
//
// Keys. The stage is the game's one key listener: F11 switches between full
// screen and a window (and stores it, shell/PlayerSettings.hpp), M switches the sound (a tap on the current page's
// sound button when its template names one, "keySound", else the switch
// itself), anywhere. Every other key goes to whoever holds the keys: the
// current page's window that takes them (shell/KeyFocus.hpp), else the
// page's OnKey; only once the page is shown and while no slide runs. The
// release of a key that holds a button down always reaches that button.
// While the page has a name entry open, it takes every key but F11 (M is a
// letter there) and all typed text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "engine/KeyEvent.hpp"

class FlowAds;
class KeyFocus;
class PageInterface;
struct KeyButtons;
class MusicManage;
class NameEntry;
class SoundManage;
class PageEffectsManager;
class AndroidInterface;

namespace Tavolin::Core::Events {
class Event;
}
namespace Tavolin::Core::Fonts {
class ImageText;
}
namespace Tavolin::Core::Utils {
class Timer;
}

class Stage : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    static constexpr double START_DELAY_SECONDS = 0.3;
    // The name of the banner object the stage adopts in CheckServiceData.
    static constexpr std::string_view FLOW_ADS_NAME = "FlowAds";

    explicit Stage(Engine::Node& node);
    ~Stage() override;

    std::string emptyObject_link = "Object";
    std::string ImageText_link = "Font";
    std::string Tip_link = "Tip";
    std::string PopAd_link = "PopAd";
    std::string Graphics_link = "Graphics";
    std::vector<std::string> Pages;
    Handle<MusicManage> Music;
    Handle<SoundManage> Sound;

    std::unique_ptr<PageEffectsManager> pageManager;
    Handle<FlowAds> _flowAds;
    Handle<Tavolin::Core::Utils::Timer> DelayTimer;
    Handle<Tavolin::Core::Utils::Timer> UpdateEventTimer;

    FlowAds* FlowAdsObject() const;
    // The bridge the store holds (null before Init or after its end).
    AndroidInterface* bridge() const;

    void Init();
    void GoToPage(int Page_id, const Hashtable* Para = nullptr);
    void BackToPage(int Page_id, const Hashtable* Para = nullptr);
    // End of a slide (the slide tween's completion message).
    void ChangeSceneComplete(const Value& Para);
    // The template name of a page by Pages index; empty outside.
    std::string getPagePrefabs(int ID) const;
    // A new copy of the "Object" template, not yet under anything.
    Engine::Node* GetObject();
    // A new copy of "Object", "Font", "Tip", "PopAd" or "Graphics"; null for
    // any other name.
    Engine::Node* GetInstantiateObject(std::string_view Type);
    // A new bitmap text from the "Font" template, added to holder, for the
    // caller to Init; null, with a log line naming who asked, when the
    // template gives none.
    Tavolin::Core::Fonts::ImageText* addFontText(Tavolin::Core::Display::DisplayObjectContainer& holder,
                                                 std::string_view who);
    void CheckServiceData();
    void UpdateTavoOnlineComplete(Tavolin::Core::Events::Event& C_data);
    // Banner advert set-up hook: nothing to set up on this platform.
    void CreateAd() {}
    // Writes msg when debugPrint equals the build's debug switch.
    static void Trace(std::string_view msg, bool debugPrint);

    // The app is quitting, or lost (false) or regained (true) the focus:
    // uploads what is due on quit and on focus loss, and tells the current
    // page of a focus loss (PageInterface::OnFocusLost).
    void OnApplicationQuit();
    void OnApplicationFocus(bool hasFocus);

    void Dispose();

    // The stage an object is placed under (itself, for the stage); null off
    // the stage.
    static Stage* of(const Tavolin::Core::Display::DisplayObject& object);

    const Engine::MessageTable* messages() const override;

    // --- keys ------------------------------------------------------------------
    // The one key listener of the game: the full-screen and sound keys are
    // its own, every other key goes to the page that holds the keys
    // (PageInterface::OnKey), which hands it to its window when one is open.
    unsigned callbacks() const override { return DisplayObjectContainer::callbacks() | kUpdate | kKeys; }
    void onUpdate() override;
    bool needsNextFrame() const override;
    void onKey(const Engine::KeyEvent& event) override;
    void onText(std::string_view text) override;
    KeyFocus* keyFocus() const { return keyFocus_.get(); }
    // The key page's name entry that holds the keys, or null.
    NameEntry* nameEntry() const;
    // The page that holds the keys: the current page once shown, while no
    // slide runs; null otherwise.
    PageInterface* keyPage() const;
    // The buttons of whoever holds the keys (the page's window that takes
    // them, else the page); null when nobody does or a name entry holds
    // them (it has a cursor of its own).
    KeyButtons* keyButtons() const;

protected:
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { Stage::Dispose(); }
    void disposeOnEndOfLife() override { Stage::Dispose(); }

private:
    void uploadIfDue();
    void switchFullscreen();
    void switchSoundByKey();

    std::unique_ptr<KeyFocus> keyFocus_;
};

// The scene's stage object: a Stage with nothing of its own.
class GameStage final : public Stage {
public:
    using Stage::Stage;
};
