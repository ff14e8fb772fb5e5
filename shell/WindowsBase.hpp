#pragma once
// The base of every modal window laid over a page: an id, an entry animation
// when shown, an exit animation when hidden, and two hooks, WindowsIn (the
// entry has finished) and WindowsOut (the exit has finished). A window
// reports its outcome to its page (its root()) from WindowsOut, by a named
// message on the page's node; the page then disposes it.
//
// Ids. Below FIXED_ID_BASE an id is only a request for an instance id: Init
// draws one at random (the scene's random source) from the class-wide free
// list _win_ids (0..19 at start) and Dispose gives it back, never listing it
// twice. From FIXED_ID_BASE on the id is the window's own and is recorded in
// _winpool while the window is open (ContainWindow, GetWinNum). At most 20
// instance-id windows can be open at once; a 21st gets id -1 with a log line.
//
// Animations. Scale and fade run on the engine-object tweens, moves on the
// display tween engine; both end in the named message "WindowsIn" or
// "WindowsOut" sent to the window's own node, which calls the virtual hook
// with the text handed to ShowWindow / HideWindow. A type an operation does
// not support logs "animation in type not defined" and runs no hook.
// A slide stopped from outside (the display tweens' class-wide
// Stop("move"), which the playing page uses on its bubbles while a window
// may be sliding) is finished by a watch a little after its time, so the
// window still arrives and its hook still runs. From the start of an exit
// leaving() is true: the windows' buttons stop acting, one outcome only.
//
// Placement. A window's template position is its place on the page, in
// page-local engine units like any page part (the screen centre is
// [2.4, -4.0]); it is taken as the window's design position when the
// template is bound, so the page adds the window with addChild(w, true).
// The window's children keep their template places (addChild(part, false)).
//
// Keys. A window whose template names buttons for the keys ("keyFocus",
// "keyBack": shell/KeyFocus.hpp) holds the keys of its page from the start
// of its entry until its exit starts (takesKeys); its buttons take key
// presses once it is in (when their handlers are on).
//
// Disposal. Dispose is not virtual (house style); windowDispose() is the
// virtual door every generic path uses (a parent's removeChild(w, true), the
// end-of-life notice, the page): each window class overrides it with its own
// Dispose, which does its extra steps and ends in WindowsBase::Dispose.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "display/AdapteInterface.hpp"
#include "display/Easing.hpp"
#include "engine/Node.hpp"
#include "shell/KeyFocus.hpp"

namespace Tavolin::Core::Fonts {
class ImageText;
}
namespace Tavolin::Core::Display {
class SimpleButton;
}
class FlowAds;
class PageInterface;

class WindowsBase : public Tavolin::Core::Display::AdapteInterface {
public:
    using EaseType = Tavolin::Core::Display::EaseType;

    enum class AnimType {
        ScaleFrom_SmallToBig = 0,
        ScaleFrom_BigToSmall = 1,
        MoveFrom_RightToLeft = 2,
        MoveTo_LeftToRight = 3,
        MoveTo_RightToLeft = 4,
        FadeToZeroAndScaleToBiger = 5,
    };
    enum class RegistrationPoint { left = 0, center = 1 };

    static constexpr int FIXED_ID_BASE = 20;
    static constexpr int INSTANCE_ID_COUNT = 20;
    static constexpr std::string_view NOT_DEFINED = "animation in type not defined";

    // Free instance ids (drawn at random, given back at the end) and the
    // fixed ids of the open windows.
    static inline std::vector<int> _win_ids = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    static inline std::vector<int> _winpool;

    explicit WindowsBase(Engine::Node& node);
    ~WindowsBase() override;

    // --- settings ----------------------------------------------------------
    void registrationpoint(RegistrationPoint p) { _registrationpoint = p; }
    EaseType easeintype() const { return _easeintype; }
    void easeintype(EaseType t) { _easeintype = t; }
    EaseType easeouttype() const { return _easeouttype; }
    void easeouttype(EaseType t) { _easeouttype = t; }
    int WinId() const { return _win_id; }
    void WinInAnimType(AnimType t) { _win_inanimtype = t; }
    void WinOutAnimType(AnimType t) { _win_outanimtype = t; }
    void WinInTimes(float s) { _win_intimes = s; }
    void WinInDelays(float s) { _win_indelays = s; }
    void WinOutTimes(float s) { _win_outtimes = s; }
    void WinOutDelays(float s) { _win_outdelays = s; }

    // --- life cycle --------------------------------------------------------
    // Registers the id, moves the window up by the clip height in portrait
    // mode and, unless HasPara says "Show" false, shows it with "ShowPara"
    // (default empty) for WindowsIn.
    void Init(int Id, const Hashtable* HasPara = nullptr);
    void ShowWindow(std::string_view Para);
    virtual void WindowsIn(std::string_view para);
    void HideWindow(std::string_view Type = {});
    virtual void WindowsOut(std::string_view Type);

    // Gives the id back and destroys the window. Runs once.
    void Dispose();
    // The window's own Dispose (most derived class).
    virtual void windowDispose() { WindowsBase::Dispose(); }

    // --- class-wide ----------------------------------------------------------
    static bool ContainWindow(int wid);
    static int GetWinNum();
    // Back to the start state (0..19 free, no fixed ids): for test set-up.
    static void ResetWindowIds();

    // The text of an easing type as the tween engines read it.
    static std::string_view EaseName(EaseType t);

    // Named messages "WindowsIn" and "WindowsOut" (a text argument).
    const Engine::MessageTable* messages() const override;

    // --- keys ------------------------------------------------------------------
    KeyButtons keys;
    // Shown and not leaving, with a button for the keys.
    bool takesKeys();

protected:
    // Template fields: those of a display object; the node's position
    // becomes the design position (see Placement).
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { windowDispose(); }
    void disposeOnEndOfLife() override { windowDispose(); }

    // --- helpers of the concrete windows -------------------------------------
    // A button and its caption holder join the window where the template
    // put them, and the holder gets the caption.
    void AddButton(Tavolin::Core::Display::SimpleButton* button,
                   Tavolin::Core::Display::DisplayObjectContainer* holder, std::string_view caption);
    // What the level windows share: in from the right, out to the right,
    // two captioned buttons where the template put them, then Init.
    struct CaptionedButton {
        Tavolin::Core::Display::SimpleButton* button;
        Tavolin::Core::Display::DisplayObjectContainer* holder;
        std::string_view caption;
    };
    void openSliding(const CaptionedButton& first, const CaptionedButton& second);
    // Whether a button press counts: not once the exit has started (one
    // window reports one outcome); when it does, the button sound plays.
    bool pressAccepted() const;
    // The stage's cross-promotion banner, or null.
    FlowAds* stageBanner() const;
    // The page this window belongs to, or null.
    PageInterface* rootPage() const;
    // The named message to the root page's node (no argument when arg is
    // null); false when there is no page to tell.
    bool tellPage(std::string_view name, const Value* arg) const;
    // The same with a text: how the window was left.
    bool tellPage(std::string_view name, std::string_view outcome) const;
    // A bitmap-text caption from the stage's "Font" template under holder,
    // in the buttons' look (font2, centred, sorting layer "win"), its glyphs
    // at scale. Null off the stage or without the holder.
    Tavolin::Core::Fonts::ImageText* AddCaption(Tavolin::Core::Display::DisplayObjectContainer* holder,
                                                std::string_view caption, float scale = 1);
    // The button sound: id 1 (ButtonClip) at volume 1 on the stage's player.
    void PlayButtonSound() const;
    // The extras every game window runs once open: the rating or the
    // recommendation pop-up of the page, maybe a full-screen advert (r in
    // 0..9 at least the threshold of the level's band: 1 or less,
    // 2 to 4, 5 and up), and the stage's cross-promotion banner.
    void EntryExtras(int level, int lowMin, int midMin, int highMin);
    // Draws an integer uniformly from 0..n-1 from the scene's source.
    int drawInt(int n) const;

    int _win_id = -1;
    AnimType _win_inanimtype = AnimType::ScaleFrom_SmallToBig;
    AnimType _win_outanimtype = AnimType::ScaleFrom_BigToSmall;
    float _win_intimes = 0.4f;
    float _win_indelays = 0;
    float _win_outtimes = 0.4f;
    float _win_outdelays = 0.1f;
    EaseType _easeintype = EaseType::easeOutBack;
    EaseType _easeouttype = EaseType::easeInBack;
    RegistrationPoint _registrationpoint = RegistrationPoint::center;

    // HideWindow has been asked for: the window is leaving (its buttons
    // stop acting, so one window reports one outcome).
    bool leaving() const { return leaving_; }

private:
    enum class Phase { None, Entering, Leaving };

    void onWindowsIn(const Value& para);
    void onWindowsOut(const Value& type);
    // The entry has ended: the hook, and key presses reach the buttons.
    void entered(std::string_view para);
    void releaseId();
    // How far a sliding window starts or ends off its place: past the
    // clip's edge whichever its registration point.
    float slideDistance() const;
    // The display tweens' class-wide Stop("move") (the playing page stops
    // its bubbles' moves that way) would also end a window's slide, which
    // then never reached its hook: a watch after the slide's time finishes
    // a slide that was stopped from outside.
    void watchSlide(Phase phase, float seconds, float targetX, std::string text);
    void checkSlide(Phase phase, float targetX, const std::string& text);
    void stopWatch();

    bool idTaken_ = false;
    bool shown_ = false;
    bool leaving_ = false;
    Phase slide_ = Phase::None;
    std::uint64_t slideWait_ = 0;
};
