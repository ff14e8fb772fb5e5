/*
 * Turns the scene files into a running scene. readSceneFiles() parses them without touching a
 * scene; start() then registers the behaviour types, applies the descriptions, fills in the font
 * widths and makes the banner and the stage, in that order, since a template must be complete
 * before it is instantiated. step() drives the runtime from then on, and the destructor disposes
 * the stage before the runtime goes. The stage and the banner are kept as handles, empty until
 * start() has made them.
 */
#include "app/GameScene.hpp"

#include <set>

#include "app/DataDirectory.hpp"
#include "core/Log.hpp"
#include "display/DisplayTypes.hpp"
#include "display/ParaReader.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/WidgetTypes.hpp"
#include "effects/EffectsTypes.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "engine/Template.hpp"
#include "engine/services/Files.hpp"
#include "game/GameTypes.hpp"
#include "game/MainPage.hpp"
#include "game/Timeout.hpp"
#include "platform/FlowAds.hpp"
#include "shell/ShellTypes.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

namespace {

// Over the scene description's own limit there is no point in reading on.
constexpr std::size_t kMaxSceneBytes = 16u << 20;

// A bitmap-text template learns the advance of every character of the
// two fonts, as the art drew them.
void setFontWidths(Engine::Scene& scene, const GameScene::GlyphWidths& widths, std::string_view templateName) {
    // The found template is const, so the widths go into a copy that is stored again under the
    // same name at the end. Without the template or a widths function the scene keeps what its
    // files said.
    const Engine::TemplateNode* font = scene.templates().find(templateName);
    if (!font || !widths) return;
    Engine::TemplateNode copy = *font;
    for (Engine::TemplateBehaviour& b : copy.behaviours) {
        // Behaviours of the root node are looked at, not those of its children.
        if (b.type != "ImageText" && b.type != "MoveImageTxt") continue;
        for (const auto& [field, name] : {std::pair{"widthList", "font1"}, std::pair{"width2List", "font2"}}) {
            auto list = std::make_shared<ValueList>();
            for (float w : widths(name)) list->emplace_back(w);
            // An empty answer leaves the field as the scene file set it, so a font without
            // measured widths does not wipe a list.
            if (!list->empty()) b.fields.Set(field, Value(std::move(list)));
        }
    }
    scene.templates().add(std::string(templateName), std::move(copy));
}

// Every sprite texture of a template tree.
void collectTextures(const Engine::TemplateNode& node, std::set<std::string>& out) {
    if (node.sprite && !node.sprite->texture().empty()) out.insert(node.sprite->texture());
    for (const Engine::TemplateNode& c : node.children) collectTextures(c, out);
}

// The result points into files and is good only while that vector is neither changed nor
// destroyed.
const Engine::TemplateNode* findTemplate(const std::vector<Engine::SceneDescription>& files, std::string_view name) {
    // A later file's template of the same name replaces an earlier one.
    const Engine::TemplateNode* found = nullptr;
    for (const Engine::SceneDescription& f : files) {
        for (const auto& [n, root] : f.templates) {
            if (n == name) found = &root;
        }
    }
    return found;
}

}  // namespace

// One unreadable or invalid file drops those already parsed, so a caller gets the full list or
// nothing.
std::optional<std::vector<Engine::SceneDescription>> GameScene::readSceneFiles() {
    std::vector<Engine::SceneDescription> files;
    for (const std::string& file : sceneFiles()) {
        const std::string path = sceneDirectory() + "/" + file;
        const std::optional<std::vector<std::uint8_t>> bytes = Engine::Files::readFile(path, kMaxSceneBytes);
        if (!bytes) {
            Log::error("game scene: cannot read " + path);
            return std::nullopt;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        std::optional<Engine::SceneDescription> description = Engine::readSceneDescription(text);
        if (!description) {
            Log::error("game scene: " + path + " is not a valid scene description");
            return std::nullopt;
        }
        files.push_back(std::move(*description));
    }
    return files;
}

// Follows names from template to template: the "Pages" list of a behaviour on "GameStage" gives
// the first page, and that page's tree gives the textures. With pages "A" and "B" it collects the
// tree of "A". If several behaviours hold a filled list, the last one counts.
std::vector<std::string> GameScene::firstPageTextures(const std::vector<Engine::SceneDescription>& files) {
    const Engine::TemplateNode* stage = findTemplate(files, "GameStage");
    if (!stage) return {};
    std::string first;
    for (const Engine::TemplateBehaviour& b : stage->behaviours) {
        const Value* pages = b.fields.Find("Pages");
        const ValueList* list = pages ? Para::listOf(*pages) : nullptr;
        if (list && !list->empty()) first = Para::textOf(list->front());
    }
    const Engine::TemplateNode* page = first.empty() ? nullptr : findTemplate(files, first);
    if (!page) return {};
    std::set<std::string> names;
    collectTextures(*page, names);
    // The labels' letters: the pages make their labels in font2.
    names.insert("font2");
    // The set has dropped repeats, so a picture used by ten sprites is listed once.
    return {names.begin(), names.end()};
}

const std::vector<std::string>& GameScene::sceneFiles() {
    static const std::vector<std::string> kFiles{"game.json", "mainpage.json", "windows.json",
                                                 "pages.json", "promo.json",   "stage.json"};
    return kFiles;
}

std::string GameScene::sceneDirectory() { return (bubblesDataDirectory() / "scenes").string(); }

GameScene::GameScene(const Engine::Services& services, GlyphWidths widths)
    : runtime_(services), widths_(std::move(widths)) {}

GameScene::~GameScene() {
    // The tree goes first, while the stage's services are still whole.
    if (Stage* s = stage_.get()) s->Dispose();
    // Members are destroyed after this body, so this last frame still has a whole runtime.
    runtime_.frame();
}

bool GameScene::start() {
    std::optional<std::vector<Engine::SceneDescription>> files = readSceneFiles();
    return files && start(std::move(*files));
}

bool GameScene::start(std::vector<Engine::SceneDescription> files) {
    Engine::Scene& s = scene();
    // Registered before any template is instantiated, because the scene files name behaviours by
    // type string.
    Tavolin::Core::Display::registerDisplayTypes(s.behaviourTypes());
    Tavolin::Core::Display::registerWidgetTypes(s.behaviourTypes());
    registerEffectsTypes(s.behaviourTypes());
    registerGameTypes(s.behaviourTypes());
    registerShellTypes(s.behaviourTypes());
    s.behaviourTypes().add<MainPage>("MainPage");

    for (Engine::SceneDescription& file : files) Engine::applySceneDescription(s, std::move(file));
    // The texts of the pages and windows, and the banner's scrolling caption.
    for (std::string_view text : {"Font", "FlowFont"}) setFontWidths(s, widths_, text);

    Engine::Camera* camera = s.mainCamera();
    if (!camera) {
        Log::error("game scene: no camera");
        return false;
    }
    // A camera that already carries a ScreenAdaptation from its scene file keeps that one and gets
    // no second.
    if (!camera->node().behaviour<ScreenAdaptation>()) camera->node().addBehaviour<ScreenAdaptation>();

    // The banner is an object of the scene; the stage adopts it after
    // start-up.
    Engine::Node* bannerNode = s.instantiate(Stage::FLOW_ADS_NAME);
    // A missing banner is no failure: banner_ stays empty and the start goes on, unlike a missing
    // camera or stage.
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
    // Stored before Init(), so stage() already answers for code that Init() runs.
    stage_ = stage;
    stage->Init();
    if (FlowAds* b = banner_.get()) b->Start();
    return true;
}

FlowAds* GameScene::banner() const { return banner_.get(); }

void GameScene::step(int frames) {
    for (int i = 0; i < frames; ++i) runtime_.frame();
}
