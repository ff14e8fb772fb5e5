#include "app/GameScene.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.hpp"
#include "display/DisplayTypes.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/WidgetTypes.hpp"
#include "effects/EffectsTypes.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "engine/Template.hpp"
#include "game/GameTypes.hpp"
#include "game/MainPage.hpp"
#include "game/Timeout.hpp"
#include "platform/FlowAds.hpp"
#include "shell/ShellTypes.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Utils::Log;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A bitmap-text template learns the advance of every character of the
// two fonts, as the art drew them.
void setFontWidths(Engine::Scene& scene, const GameScene::GlyphWidths& widths, std::string_view templateName) {
    const Engine::TemplateNode* font = scene.templates().find(templateName);
    if (!font || !widths) return;
    Engine::TemplateNode copy = *font;
    for (Engine::TemplateBehaviour& b : copy.behaviours) {
        if (b.type != "ImageText" && b.type != "MoveImageTxt") continue;
        for (const auto& [field, name] : {std::pair{"widthList", "font1"}, std::pair{"width2List", "font2"}}) {
            auto list = std::make_shared<ValueList>();
            for (float w : widths(name)) list->emplace_back(w);
            if (!list->empty()) b.fields.Set(field, Value(std::move(list)));
        }
    }
    scene.templates().add(std::string(templateName), std::move(copy));
}

// Every sprite texture of a template tree, and the glyph sheet of every
// bitmap-text template it names.
void collectTextures(const nlohmann::json& node, std::set<std::string>& out) {
    if (!node.is_object()) return;
    if (auto sprite = node.find("sprite"); sprite != node.end() && sprite->is_object()) {
        if (auto t = sprite->find("texture"); t != sprite->end() && t->is_string()) out.insert(t->get<std::string>());
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const nlohmann::json& c : *children) collectTextures(c, out);
    }
}

}  // namespace

std::vector<std::string> GameScene::firstPageTextures() {
    std::vector<nlohmann::json> docs;
    for (const std::string& file : sceneFiles()) {
        nlohmann::json doc = nlohmann::json::parse(readFile(sceneDirectory() + "/" + file), nullptr, false);
        if (doc.is_object()) docs.push_back(std::move(doc));
    }
    std::string first;
    for (const nlohmann::json& doc : docs) {
        const auto t = doc.find("templates");
        if (t == doc.end() || !t->is_object() || !t->contains("GameStage")) continue;
        const nlohmann::json& stage = (*t)["GameStage"];
        if (!stage.contains("behaviours") || !stage["behaviours"].is_array()) continue;
        for (const nlohmann::json& b : stage["behaviours"]) {
            if (!b.is_object() || !b.contains("fields")) continue;
            const nlohmann::json& fields = b["fields"];
            if (!fields.is_object() || !fields.contains("Pages")) continue;
            const nlohmann::json& pages = fields["Pages"];
            if (pages.is_array() && !pages.empty() && pages[0].is_string()) first = pages[0].get<std::string>();
        }
    }
    std::set<std::string> names;
    for (const nlohmann::json& doc : docs) {
        if (auto t = doc.find("templates"); t != doc.end() && t->contains(first)) collectTextures((*t)[first], names);
    }
    if (names.empty()) return {};
    // The labels' letters.
    names.insert("font1");
    names.insert("font2");
    return {names.begin(), names.end()};
}

const std::vector<std::string>& GameScene::sceneFiles() {
    static const std::vector<std::string> kFiles{"game.json", "mainpage.json", "windows.json",
                                                 "pages.json", "promo.json",   "stage.json"};
    return kFiles;
}

std::string GameScene::sceneDirectory() { return std::string(BUBBLES_ART_DIR) + "/scenes"; }

GameScene::GameScene(std::unique_ptr<Engine::Backend> backend, Engine::Audio::AudioOutput& audio, GlyphWidths widths)
    : audioScope_(audio), runtime_(std::move(backend)), widths_(std::move(widths)) {}

GameScene::~GameScene() {
    // The tree goes first, while the stage's services are still whole.
    if (Stage* s = stage_.get()) s->Dispose();
    runtime_.frame();
}

bool GameScene::start() {
    Engine::Scene& s = scene();
    Tavolin::Core::Display::registerDisplayTypes(s.behaviourTypes());
    Tavolin::Core::Display::registerWidgetTypes(s.behaviourTypes());
    registerEffectsTypes(s.behaviourTypes());
    registerGameTypes(s.behaviourTypes());
    registerShellTypes(s.behaviourTypes());
    s.behaviourTypes().add<MainPage>("MainPage");

    for (const std::string& file : sceneFiles()) {
        const std::string path = sceneDirectory() + "/" + file;
        const std::string text = readFile(path);
        if (text.empty()) {
            Log::error("game scene: cannot read " + path);
            return false;
        }
        if (!Engine::loadSceneDescription(s, text)) {
            Log::error("game scene: " + path + " is not a valid scene description");
            return false;
        }
    }
    // The texts of the pages and windows, and the banner's scrolling caption.
    for (std::string_view text : {"Font", "FlowFont"}) setFontWidths(s, widths_, text);

    Engine::Camera* camera = s.mainCamera();
    if (!camera) {
        Log::error("game scene: no camera");
        return false;
    }
    if (!camera->node().behaviour<ScreenAdaptation>()) camera->node().addBehaviour<ScreenAdaptation>();

    // The banner is an object of the scene; the stage adopts it after
    // start-up.
    Engine::Node* bannerNode = s.instantiate(Stage::FLOW_ADS_NAME);
    if (bannerNode) {
        bannerNode->setName(Stage::FLOW_ADS_NAME);
        banner_ = bannerNode->behaviour<FlowAds>();
    }

    Engine::Node* stageNode = s.instantiate("GameStage");
    Stage* stage = stageNode ? stageNode->behaviour<Stage>() : nullptr;
    if (!stage) {
        Log::error("game scene: no \"GameStage\" template with a stage");
        return false;
    }
    stage_ = stage;
    stage->Init();
    if (FlowAds* b = banner_.get()) b->Start();
    return true;
}

FlowAds* GameScene::banner() const { return banner_.get(); }

void GameScene::step(int frames) {
    for (int i = 0; i < frames; ++i) runtime_.frame();
}
