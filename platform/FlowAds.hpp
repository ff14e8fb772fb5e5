#pragma once
// The cross-promotion banner: the icon of one other app, pulsing, and its
// caption scrolling through a 120 x 25 window. The server names the app, its
// icon and its caption; pages and windows ask for the banner at a position
// of their choice and the page manager hides it when a page is left.
// Pressing it opens the app's store page, reports a statistic and retires
// the banner for that app for good (the key flowtui_appleId + "_flowtui").
//
// Life: not loaded (no loader) -> loading (Http set) -> ready (loadAds) ->
// shown / hidden on request -> pressed (never again for that app). A failed
// load is not retried in this process: the loader stays as the marker.
//
// Start() is the start hook: the app calls it once the store is loaded. The
// stage calls Init() when it adopts the banner (nothing to do then) and sets
// Sound, the player of the button sound.
//
// Scene fields: "Fonts_link" (template name of the caption, a MoveImageTxt),
// "Btn" (child node with a SimpleButton), "ImageAnim" (child node with an
// AnimScale whose node carries the icon sprite), "appInfo" (child node with
// a DisplayObjectContainer; its mask clips the caption).
#include <memory>
#include <string>

#include "core/Object.hpp"
#include "display/DisplayObjectContainer.hpp"

class SoundBase;
class UHttp;
namespace Tavolin::Core::Display {
class AnimScale;
class SimpleButton;
}  // namespace Tavolin::Core::Display

class FlowAds : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    // The caption's window, design units.
    static constexpr float MASK_WIDTH = 120;
    static constexpr float MASK_HEIGHT = 25;
    static constexpr const char* LOG_PRESS = "PressFlowAdsHandle============================";
    // The texture name the loaded icon is registered under.
    static constexpr const char* ICON_TEXTURE = "flowads_icon";

    explicit FlowAds(Engine::Node& node);
    ~FlowAds() override;

    std::unique_ptr<UHttp> Http;
    std::string Fonts_link;
    Handle<Tavolin::Core::Display::SimpleButton> Btn;
    Handle<Tavolin::Core::Display::AnimScale> ImageAnim;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> appInfo;
    Handle<SoundBase> Sound;
    bool loadAds = false;

    void Start();
    void Init() {}
    void ShowFlowAds(float xx, float yy);
    void HideFlowAds();
    bool CanShow() const;
    void CheckImage();
    void ShowApp(bool Show);
    void PressFlowAdsHandle();

    // Whether the banner is on screen now (visible and pressable).
    bool showing() const { return showing_; }

    void Dispose();

protected:
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { FlowAds::Dispose(); }
    void disposeOnEndOfLife() override { FlowAds::Dispose(); }

private:
    void LoadCompleteHandle();
    void LoadErrorHandle();
    static std::string retiredKey(const std::string& appId) { return appId + "_flowtui"; }

    bool showing_ = false;
};
