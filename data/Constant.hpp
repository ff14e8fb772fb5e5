#pragma once
// Fixed values shared by the store, the online client and the promotion code.
#include <string_view>

struct Constant {
    static constexpr int IPHONE = 1;
    static constexpr int ANDROID = 2;
    static constexpr int LANDSCAPE = 1;
    static constexpr int PORTRAIR = 2;
    static constexpr int CONNECTSPACETIME = 5;  // seconds between two spaced server requests
    static constexpr int SAVE_HIGHMODE = 2;     // uploads carry the best score only
    static constexpr int DayTimes = 20000;      // coarse-clock units between two sign-in stamps
    static constexpr int PopTuiTime = 10000;    // coarse-clock units between two recommendation pop-ups
    static constexpr int WinsTuiType = 1;       // promotion through the recommendation window
    static constexpr int FlowTuiType = 2;       // promotion through the flow banner
    static constexpr std::string_view image_Path = "images/icon/";
};
