#pragma once
// The stacked parts of the recommendation pop-up: a title, a message, a
// centre button, a bottom button and the app's picture. Each part is a
// display container placed by the pop-up with its top edge at its y, one
// part's height below the previous one, 220 design units wide from x = 0.
//
// Pictures come from a set of template names per part ("title",
// "message"); Init shows entry title_id of the set as a child, centred on
// the part's width (x + 1.1 engine units) at the part's own depth rule.
// Button parts wire their "ButtonBG" button to the pop-up's
// DoButtonHandle(ButtonName). The picture part loads the promoted app's
// icon and shows it on its "Images" sprite.
//
// Scene fields: "title" / "message" (lists of template names; "" for an
// index without a picture), "ButtonBG" (child node with a SimpleButton),
// "Images" (child node with a sprite renderer and a DisplayObject).
#include <memory>
#include <string>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "display/DisplayObjectContainer.hpp"

class Popup;
class UHttp;
namespace Tavolin::Core::Display {
class SimpleButton;
}

// One part of a pop-up, as the page asks for it.
struct poppara {
    static constexpr int TITLE = 0;
    static constexpr int MESSAGE = 1;
    static constexpr int CENTER_BUTTON = 2;
    static constexpr int BOTTOM_BUTTON = 3;
    static constexpr int PICTURE = 4;

    int type = TITLE;
    int title_id = 0;
    std::string ButtonName;
    std::string imageurl;  // not used
};

class PopupPart : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    explicit PopupPart(Engine::Node& node) : DisplayObjectContainer(node) {}

    // The part's height in design units.
    virtual float partHeight() const = 0;
    // The part's own Dispose (most derived class).
    virtual void partDispose() { PopupPart::Dispose(); }

    // The picture Init placed (null before, or when the set had none).
    Tavolin::Core::Display::DisplayObject* picture() const { return picture_.get(); }

    void Dispose() { DisplayObjectContainer::Dispose(); }

protected:
    void disposeAsChild() override { partDispose(); }
    void disposeOnEndOfLife() override { partDispose(); }

    // Copies picture `index` of `set` under the part at (ex, ey) engine
    // units from its origin; logs and shows nothing for a missing entry.
    void showPicture(const std::vector<std::string>& set, int index, float ex, float ey);
    // "title_id" of Para (0 when missing).
    static int titleId(const Hashtable& Para);

    Handle<Tavolin::Core::Display::DisplayObject> picture_;
};

// Type 0: the heading.
class wintop : public PopupPart {
public:
    static constexpr int HEIGHT = 42;
    explicit wintop(Engine::Node& node) : PopupPart(node) {}
    float partHeight() const override { return HEIGHT; }
    // {"title_id"}.
    void Init(const Hashtable& Para);

    std::vector<std::string> title;

protected:
    void onBind(const Hashtable& fields) override;
};

// Type 1: a line of message.
class wintopMess : public PopupPart {
public:
    static constexpr int HEIGHT = 40;
    explicit wintopMess(Engine::Node& node) : PopupPart(node) {}
    float partHeight() const override { return HEIGHT; }
    // {"title_id"}.
    void Init(const Hashtable& Para);

    std::vector<std::string> message;

protected:
    void onBind(const Hashtable& fields) override;
};

// What the two button parts share.
class PopupButtonPart : public PopupPart {
public:
    explicit PopupButtonPart(Engine::Node& node) : PopupPart(node) {}
    // {"title_id", "ButtonName"}; pop is the pop-up told of presses.
    void Init(const Hashtable& Para, Popup* pop);
    void ButtonBGHandle();

    std::vector<std::string> title;
    Handle<Tavolin::Core::Display::SimpleButton> ButtonBG;
    std::string ButtonName;
    Handle<Popup> popup;

    void Dispose();
    void partDispose() override { PopupButtonPart::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;
};

// Type 2.
class wincenterbutton : public PopupButtonPart {
public:
    static constexpr int HEIGHT = 35;
    explicit wincenterbutton(Engine::Node& node) : PopupButtonPart(node) {}
    float partHeight() const override { return HEIGHT; }
};

// Type 3.
class winButtomButton : public PopupButtonPart {
public:
    static constexpr int HEIGHT = 40;
    explicit winButtomButton(Engine::Node& node) : PopupButtonPart(node) {}
    float partHeight() const override { return HEIGHT; }
};

// Type 4: the promoted app's picture, loaded from the cache or the game
// server and shown on "Images" (layer "winAd", order 1). A failed load
// leaves the part empty.
class winImageload : public PopupPart {
public:
    static constexpr int HEIGHT = 80;
    static constexpr const char* PICTURE_TEXTURE = "popup_icon";

    explicit winImageload(Engine::Node& node);
    ~winImageload() override;
    float partHeight() const override { return HEIGHT; }
    void Init(const Hashtable& Para);

    Handle<Tavolin::Core::Display::DisplayObject> Images;
    std::unique_ptr<UHttp> Http;

    // Whether the picture has arrived and is shown.
    bool loaded() const { return loaded_; }

    void Dispose();
    void partDispose() override { winImageload::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;

private:
    void LoadCompleteHandle();
    void LoadErrorHandle();

    bool loaded_ = false;
};
