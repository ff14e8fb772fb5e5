#pragma once
// The recommendation pop-up: a window built from stacked parts (heading,
// picture, "view" and "close" buttons; see PopupParts), centred on its own
// origin, that grows in and shrinks out. A pressed button closes it; once
// the exit animation has ended the page hears "PopUpCloseHandle" with the
// button's name and disposes the pop-up.
//
// The pop-up's collider covers the whole visible screen, so nothing behind
// it can be pressed while it is open (and it holds the keys: its button
// parts in order, the close button for the way back); the pop-up's own sprite (the panel,
// layer "winAd") gives that collider its rank above the page.
//
// Scene fields: "wintop_link", "wintopMess_link", "wincenterbutton_link",
// "winButtomButton_link", "winImageload_link" (template names, one per part
// type 0 .. 4).
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "shell/PopupParts.hpp"
#include "shell/WindowsBase.hpp"

class Popup : public WindowsBase {
public:
    static constexpr std::string_view CLOSE_MESSAGE = "PopUpCloseHandle";
    // The button part that closes the pop-up without a choice: the keys'
    // way back.
    static constexpr std::string_view CLOSE_BUTTON = "close";

    explicit Popup(Engine::Node& node);
    ~Popup() override;

    std::string wintop_link;
    std::string wintopMess_link;
    std::string wincenterbutton_link;
    std::string winButtomButton_link;
    std::string winImageload_link;
    int window_width = 220;
    float init_y = 0;
    std::vector<Handle<PopupPart>> ObjAry;

    // Builds the parts in order and opens the window.
    void Init(const std::vector<poppara>& popAry);
    // A part's button was pressed: the pop-up leaves with that name.
    void DoButtonHandle(const std::string& Name);
    void WindowsOut(std::string_view Type) override;

    void Dispose();
    void windowDispose() override { Popup::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;

private:
    const std::string* linkOf(int type) const;
};
