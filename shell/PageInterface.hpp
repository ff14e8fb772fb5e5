#pragma once
// The base of every full-screen page: set-up and first show called by the
// page manager, the toast, the sound switches and the recommendation
// pop-up.
//
// Disposal: the manager (and the end-of-life notice, and a parent's
// disposal) calls pageDispose(), which each page class overrides with its
// own Dispose; the base's Dispose is the common end of all of them.
#include <memory>
#include <string>
#include <string_view>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "display/AdapteInterface.hpp"
#include "engine/KeyEvent.hpp"
#include "shell/KeyFocus.hpp"

class Popup;
class Stage;
class UHttp;
class WindowsBase;
namespace Tavolin::Core::Display {
class DisplayObjectContainer;
}

class PageInterface : public Tavolin::Core::Display::AdapteInterface {
public:
    explicit PageInterface(Engine::Node& node);
    ~PageInterface() override;

    Handle<Tavolin::Core::Display::DisplayObjectContainer> TipContainer;
    Handle<Popup> PopupObj;
    std::unique_ptr<UHttp> DownLoadHttp;
    bool init = false;
    int PAGE_INDEX = 0;

    virtual void OnInit(int PAGE_INDEX);
    virtual void OnShow(const Hashtable& Para);
    // The page's own Dispose (most derived class).
    virtual void pageDispose() { PageInterface::Dispose(); }
    virtual void GLdraw() {}
    // The game window lost the input focus (or went to the background).
    virtual void OnFocusLost() {}

    // A toast with that text; fontPara null: the default look.
    void ShowTip(std::string_view fontName, std::string_view text, const Hashtable* fontPara);
    void MusicSelectHandle();
    void SoundSelectHandle();

    // Recommendation and rating pop-ups.
    void showTuijianApp(bool Show);
    bool enableTuijian();
    bool EnablePopTui();
    void DownLoadTuijianIcon(const std::string& IconName);
    void DownLoadCompletedHandle();
    void DownloadErrorHandle();
    void PopUpCloseHandle(const Value& ButtonName);
    void viewTuijianApp();
    void ShowPopUpRate(bool) {}

    // The stage this page is on (null off the stage).
    Stage* stageObject() const;

    // --- keys ------------------------------------------------------------------
    // The page's buttons for the keys (template fields "keyFocus",
    // "keyBack", "keySound": shell/KeyFocus.hpp).
    KeyButtons keys;
    // A key or controller button for the page: the stage hands it every key
    // but the full-screen and sound keys. The base moves the focus ring over
    // the buttons of the window that holds the keys, or of the page when no
    // window does, and presses the focused one and the back button
    // (KeyFocus). A page with keys of its own uses them first and gives the
    // base the rest. True when the key was used.
    virtual bool OnKey(const Engine::KeyEvent& event);
    // The window of this page that holds the keys now: the last one added
    // that takes them (WindowsBase::takesKeys); null when none does.
    WindowsBase* keyWindow() const;

    void Dispose();

    const Engine::MessageTable* messages() const override;

protected:
    // Template fields: those of the adaptation layer, and the keys' buttons.
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { pageDispose(); }
    void disposeOnEndOfLife() override { pageDispose(); }
};
