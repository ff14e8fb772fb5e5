// The page base's recommendation pop-up: whether an app is to be
// recommended, the picture fetched into the cache first, the throttles
// (random draw, NetAvailable, one pop-up per PopTuiTime clock units), the
// pop-up itself and what its buttons lead to.
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "data/Constant.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "platform/AndroidInterface.hpp"
#include "platform/UHttp.hpp"
#include "shell/PageInterface.hpp"
#include "shell/Popup.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;

namespace {

// Holds the GetTimes reading of the last time EnablePopTui said yes. EnablePopTui both reads and
// writes it, so the interval carries over from one page to the next.
constexpr std::string_view kLastPopKey = "LastPopTuiTimes";

// For an app id "abc" the key is "abc_tui". viewTuijianApp stores 1 there, and enableTuijian then
// turns that app down.
std::string retiredKey(const std::string& appId) { return appId + "_tui"; }

// Whether the picture cache holds that file (an unsafe name never does).
bool cached(const Engine::Scene& scene, const std::string& fileName) {
    // The name is checked before it is joined to the cache directory, so a name with path parts
    // cannot point outside it. The error_code overload keeps a file system failure from throwing;
    // it counts as not cached.
    if (!UHttp::plainFileName(fileName)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(UHttp::cacheDirOf(scene) / fileName, ec);
}

}  // namespace

bool PageInterface::enableTuijian() {
    const GameData& store = GameData::getInstance();
    return !store.tujian_icon.empty() && !store.tujian_appId.empty() &&
           publicMethods::ReadRawIntPrefs(retiredKey(store.tujian_appId)) != 1;
}

// A yes also stores the current time and so starts a new interval. Call it only when everything
// else already speaks for showing, or a pop-up that is then refused uses up the interval.
bool PageInterface::EnablePopTui() {
    if (GameData::getInstance().NetAvailable == 0) return false;
    if (publicMethods::ElapsedSince(publicMethods::ReadRawIntPrefs(kLastPopKey)) < Constant::PopTuiTime) return false;
    publicMethods::SaveIntPrefs(kLastPopKey, publicMethods::GetTimes());
    return true;
}

void PageInterface::showTuijianApp(bool Show) {
    if (display_mc_deleted || !enableTuijian()) return;
    const GameData& store = GameData::getInstance();
    // Without the picture this call only starts the download. Its completion opens nothing; a
    // later call finds the file and goes on from here.
    if (!cached(node().scene(), store.tujian_icon + ".png")) {
        DownLoadTuijianIcon(store.tujian_icon);
        return;
    }
    if (GameData::IsDebug()) Log::message("showTuijianApp============" + store.tujian_appId);
    if (PopupObj) return;
    // The draw is 0..9, so a rate of 3 lets 0, 1 and 2 through, three calls in ten; 0 lets none
    // through and 10 lets all. Show skips the draw but not the interval check below.
    if (!Show && node().scene().random().nextInt(10) >= store.tuijian_Rate) return;
    if (!EnablePopTui()) return;

    Stage* stage = stageObject();
    Engine::Node* n = stage ? stage->GetInstantiateObject("PopAd") : nullptr;
    Popup* pop = n ? n->behaviour<Popup>() : nullptr;
    if (!pop) {
        Log::error("showTuijianApp: no stage, or its \"PopAd\" template gives no pop-up");
        if (n) node().scene().destroy(*n);
        return;
    }
    PopupObj = pop;
    addChild(pop, true);
    // The list order is the stacking order from top to bottom, and it also gives the key order:
    // "view" before "close".
    pop->Init({{poppara::TITLE, 2, "", ""},
               {poppara::PICTURE, 0, "", ""},
               {poppara::CENTER_BUTTON, 3, "view", ""},
               {poppara::BOTTOM_BUTTON, 2, std::string(Popup::CLOSE_BUTTON), ""}});
}

void PageInterface::DownLoadTuijianIcon(const std::string& IconName) {
    // One download at a time: while the member holds a loader, further requests are dropped.
    if (DownLoadHttp) return;
    DownLoadHttp = UHttp::forScene(node().scene());
    if (!DownLoadHttp) return;
    DownLoadHttp->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE,
                                   handler<&PageInterface::DownLoadCompletedHandle>(this));
    DownLoadHttp->addEventListener(UHttp::EVENT_HTTP_ERROR, handler<&PageInterface::DownloadErrorHandle>(this));
    const GameData& store = GameData::getInstance();
    DownLoadHttp->ReadIcon(IconName, store.ImageServiceHost);
}

void PageInterface::DownLoadCompletedHandle() {
    // Both run inside the loader's own event: the loader is disposed now
    // and freed on a later frame, once its dispatch has returned.
    if (!DownLoadHttp) return;
    DownLoadHttp->Dispose();
    // The move empties the member at once, so a new download may start, while the callback's copy
    // keeps the old loader alive until it has run.
    std::shared_ptr<UHttp> finished = std::move(DownLoadHttp);
    node().scene().wait(0, [finished] {});
}

// A failure leaves no cached file, so the next showTuijianApp simply asks for the picture again.
void PageInterface::DownloadErrorHandle() { DownLoadCompletedHandle(); }

void PageInterface::PopUpCloseHandle(const Value& ButtonName) {
    // The pop-up is disposed and the handle emptied whatever the button was, which lets a later
    // showTuijianApp pass its PopupObj check. Only the text "view" goes on to the store page.
    if (Popup* pop = PopupObj.get()) pop->windowDispose();
    PopupObj.reset();
    if (ButtonName.is(Value::Kind::Text) && ButtonName.asText() == "view") viewTuijianApp();
}

void PageInterface::viewTuijianApp() {
    const std::string appId = GameData::getInstance().tujian_appId;
    // From here on enableTuijian answers false for this id, so the app is not recommended again.
    publicMethods::SaveIntPrefs(retiredKey(appId), 1);
    AndroidInterface* bridge = AndroidInterface::current();
    if (!bridge) {
        Log::warning("viewTuijianApp: no platform bridge; the store page is not opened");
        return;
    }
    bridge->OpenStoreApp(appId);
    bridge->SubmitTuiStatistics(appId, Constant::WinsTuiType);
}
