#pragma once
// Fits the 480 x 800 design space to the real screen, once at start-up, by
// adjusting the camera it is bound to (the object lives on the camera's
// node), and publishes what stays visible.
//
// Portrait only. A screen no wider than the design (width / height <= 0.6)
// shows the whole design space, squeezed sideways. A wider one shows the
// full design width and cuts the bottom: the visible design height is
// 480 / ratio, but never less than 480 / maxRatio (wider screens are
// stretched sideways instead); the camera is raised so that the top edge
// stays at the top of the screen. clip_flash_height is half the height cut
// off, in design units: what Adapte() moves objects up by.
//
// ShowMainAd: whether the screen is narrow enough (ratio <= MainAdShowRatio)
// for the big advert. Adaptation() publishes it here; the data store takes
// it from here (the display layer does not reach the store).
#include "display/AdapteInterface.hpp"

namespace Tavolin::Core::Display {

class ScreenAdaptation : public AdapteInterface {
public:
    static inline float width = 480;
    static inline float height = 800;
    static inline float maxRatio = 0.75f;
    static inline float MainAdShowRatio = 0.65f;
    static inline float clip_engine_height = 0;
    static inline float clip_flash_height = 0;
    static inline float clip_engine_width = 0;
    static inline float clip_flash_width = 0;
    static inline bool ShowMainAd = false;
    // The page on show (set by a page's first show, cleared by its
    // disposal) and the switch of a line-drawing hook over it that nothing
    // turns on; kept for the pages that set them.
    static inline Handle<DisplayObject> curPage;
    static inline bool canDraw = false;

    explicit ScreenAdaptation(Engine::Node& node) : AdapteInterface(node) {}

    // Needs a camera on this object's node; logs and changes nothing
    // without one.
    void Adaptation() override;
};

}  // namespace Tavolin::Core::Display
