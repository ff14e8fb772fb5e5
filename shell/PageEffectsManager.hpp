#pragma once
// Makes pages from their templates and slides between them: the new page is
// placed one screen to the right (forward) or left (back) and the camera
// glides there in 0.5 s; at the end the old page is disposed, the new one
// moved to the origin, the camera put back and the new page shown.
//
// A change asked for during a slide: the page still sliding in becomes the
// leaving page and the one that was leaving is disposed at once, so the
// manager never holds more than one leaving page.
#include <string_view>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"

class Stage;
class PageInterface;
namespace Tavolin::Core::Display {
class ScreenAdaptation;
}

class PageEffectsManager {
public:
    static constexpr float SLIDE_SECONDS = 0.5f;

    explicit PageEffectsManager(Stage& stage);
    ~PageEffectsManager();
    PageEffectsManager(const PageEffectsManager&) = delete;
    PageEffectsManager& operator=(const PageEffectsManager&) = delete;

    Stage* stage;
    Handle<PageInterface> PreGameView;
    Handle<PageInterface> CurGameView;
    Handle<Tavolin::Core::Display::ScreenAdaptation> CameraObject;
    int GAME_BEFORE_STATE = 0;
    int GAME_STATE = 0;

    void GoToPage(int Page_id, const Hashtable* Para);
    void BackToPage(int Page_id, const Hashtable* Para);
    void ChangeScene(bool move, std::string_view MoveDirect, const Hashtable& Para);
    void MoveScene(std::string_view direct, const Hashtable& Para);
    void ChearBeforeScene();
    void InitCurentScene(const Hashtable& Para);
    void ChangeSceneComplete(const Hashtable& Para) { ChangeScene(false, "Come", Para); }

    // Whether a slide is running.
    bool sliding() const { return sliding_; }

private:
    void change(int Page_id, const Hashtable* Para, std::string_view direct);

    bool sliding_ = false;
};
