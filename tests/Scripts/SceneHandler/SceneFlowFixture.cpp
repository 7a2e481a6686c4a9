/*
 * Builds small scenes in code and records, frame by frame, what a scene load shows. The
 * constructor registers one builder per scene name, and Boot loads the first of them. Run and
 * RunUntil then advance the world and take a snapshot with Now after each frame, which combines
 * the loader's reflected fields with the state of its view. Settings such as loaderScene and
 * configure are read when a scene is built, so a test sets them before that.
 */
#include "SceneFlowFixture.h"

#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Scenes/SceneRegistry.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Scripts/SceneHandler/LoadingScreenUI.h"
#include "Scripts/SceneHandler/SceneLoader.h"

using namespace platform;

namespace scene_flow {

namespace {
const char* const kScenes[] = {"SplashScene", "LoadingScene", "MainMenu", "Game", "Arena"};

// Looks the field up by name through reflection; with no live loader or no such field the result
// is an empty Value.
Value Read(const char* field) {
    SceneLoader* l = SceneLoader::Instance.get();
    if (!l) return {};
    const FieldInfo* f = TypeOf<SceneLoader>()->FindField(field);
    return f ? f->get(l) : Value();
}
}  // namespace

SceneFlowTest::SceneFlowTest() {
    for (const char* name : kScenes) {
        std::string n = name;
        // The callback keeps this fixture's pointer, so the destructor has to unregister every
        // name. It runs per build, so reloading loaderScene creates another loader.
        SceneManager::RegisterScene(n, [this, n](World& w, Scene& s) { Build(w, s, n); });
    }
}

SceneFlowTest::~SceneFlowTest() {
    for (const char* name : kScenes) SceneRegistry::UnregisterScene(name);
}

void SceneFlowTest::Build(World& w, Scene& s, const std::string& name) {
    w.CreateObject(name + "Root", nullptr, &s);
    if (name != loaderScene) return;
    SceneObject* root = w.CreateObject("SceneLoader", nullptr, &s);
    auto* loader = root->AddComponent<SceneLoader>();
    if (configure) configure(*loader);
    if (!withView) return;
    SceneObject* view = w.CreateObject("LoadingView", root->transform(), &s);
    // The view starts inactive, which is why View() passes true to its search.
    view->SetActive(false);
    view->AddComponent<CanvasGroup>();
    auto* ui = view->AddComponent<LoadingScreenUI>();
    ui->progressBarFill = w.CreateObject("Bar", view->transform(), &s)->AddComponent<Image>();
    ui->loadingText = w.CreateObject("Label", view->transform(), &s)->AddComponent<Text>();
}

void SceneFlowTest::Boot(const std::string& firstScene) {
    // Subscribing before the first load puts the first scene at the front of arrivals.
    SceneManager::sceneLoaded().Add([this](Scene* s, LoadMode) { arrivals.push_back(s ? s->name() : "?"); });
    SceneManager::LoadFirstScene(firstScene);
}

SceneLoader* SceneFlowTest::Loader() const {
    return SceneLoader::Instance.get();
}

LoadingScreenUI* SceneFlowTest::View() const {
    SceneLoader* l = Loader();
    return l ? l->GetComponentInChildren<LoadingScreenUI>(true) : nullptr;
}

bool SceneFlowTest::IsLoading() const {
    return Read("isLoading").AsBool();
}
bool SceneFlowTest::Waiting() const {
    return Read("waitingForTargetScene").AsBool();
}
std::string SceneFlowTest::Pending() const {
    Value v = Read("pendingTargetScene");
    // The kind check turns an empty Value into an empty string.
    return v.kind() == Value::Kind::String ? v.AsString() : std::string();
}

Snap SceneFlowTest::Now() const {
    Snap s;
    s.frame = Time::frameCount();
    s.scene = SceneManager::ActiveSceneName();
    s.loading = IsLoading();
    s.waiting = Waiting();
    // Without a view, alpha and fill stay at -1, which no shown bar or fade produces.
    if (LoadingScreenUI* v = View()) {
        s.viewActive = v->sceneObject()->activeSelf();
        if (CanvasGroup* cg = v->canvasGroup.get()) {
            s.alpha = cg->alpha;
            s.blocks = cg->blocksRaycasts;
        }
        if (Image* bar = v->progressBarFill.get()) s.fill = bar->fillAmount();
    }
    return s;
}

std::vector<Snap> SceneFlowTest::Run(int frames, double step) {
    std::vector<Snap> out;
    for (int i = 0; i < frames; ++i) {
        world().Frame(step);
        out.push_back(Now());
    }
    return out;
}

std::vector<Snap> SceneFlowTest::RunUntil(const std::function<bool()>& done, int limit) {
    std::vector<Snap> out;
    for (int i = 0; i < limit; ++i) {
        world().Frame();
        out.push_back(Now());
        // Tested after the snapshot is stored, so the last entry is the frame that met the
        // condition, unless the limit ran out first.
        if (done()) break;
    }
    return out;
}

int FirstIndex(const std::vector<Snap>& trace, const std::function<bool(const Snap&)>& pred) {
    for (size_t i = 0; i < trace.size(); ++i)
        if (pred(trace[i])) return static_cast<int>(i);
    // Index 49 is the 50th frame of a trace; callers that add 1 get 0 for no match.
    return -1;
}

}  // namespace scene_flow
