#pragma once
// The toast: a line of bitmap text on a three-piece background (two caps and
// a middle stretched to the text's width) that grows in, stays 1.3 s and
// shrinks out, then disposes itself. It has the fixed window id 25, so a
// page shows at most one at a time by asking ContainWindow(WindowId).
//
// Template fields: "leftObj", "centerObj", "rightObj" (the background
// pieces' nodes, display objects), "Text" (the text holder's node, a
// display container), "center_width", "left_width", "right_width" (the
// pieces' widths in design units at scale 1).
#include <string_view>

#include "core/Hashtable.hpp"
#include "shell/WindowsBase.hpp"

namespace Tavolin::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace Tavolin::Core::Display
namespace Tavolin::Core::Utils {
class Timer;
}
namespace Tavolin::Core::Fonts {
class ImageText;
}

namespace Tavolin::Core::Window {

class Tip : public WindowsBase {
public:
    static constexpr int WindowId = 25;
    static constexpr float SHOW_SECONDS = 1.3f;
    static constexpr float PIECE_ALPHA = 0.8f;

    explicit Tip(Engine::Node& node) : WindowsBase(node) {}

    // Lays out the text and the background, then grows in. Off the stage
    // (no "Font" template to clone) the toast still opens, without text.
    void Init(std::string_view fontName, std::string_view txtstr, const Hashtable* Para);

    void WindowsIn(std::string_view para) override;
    void WaitDissComplete();
    void WindowsOut(std::string_view Type) override;

    void Dispose();
    void windowDispose() override { Tip::Dispose(); }

    Handle<Display::DisplayObject> leftObj;
    Handle<Display::DisplayObject> centerObj;
    Handle<Display::DisplayObject> rightObj;
    Handle<Display::DisplayObjectContainer> Text;
    float center_width = 10;
    float left_width = 25;
    float right_width = 25;
    Handle<Utils::Timer> DimissTime;
    // The text made by Init (null before, or off the stage).
    Handle<Fonts::ImageText> textObject;

protected:
    void onBind(const Hashtable& fields) override;
};

}  // namespace Tavolin::Core::Window
