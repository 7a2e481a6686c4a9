/*
 * Replaces the world's scene with another and reports each load through an AsyncOperation. A load
 * is one Pending record: Request fills it in and turns away unknown names, Prepare reads and
 * checks the data, and Activate swaps the scenes and builds the objects. Load puts the record in
 * queue_, where OnSceneLoads advances the head by one step per call, while LoadNow runs the same
 * stages inside the call. The static load functions forward to the current world's manager and log
 * an error when there is no world.
 */
#include "Platform/Scenes/SceneManager.h"

#include <algorithm>

#include "Platform/Core/Log.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Scenes/SceneBuilder.h"

namespace platform {
namespace {

// Resource files are read into the world's templates, with the checks and errors templates get.
SceneObject* LoadResource(World& world, std::string_view text, std::string_view path) {
    Result<SceneObject*> made =
        world.Service<SceneManager>().templates().FromText(text, Resources::FilePath(path));
    if (!made) {
        Log::Error("Resources: cannot load \"{0}\": {1}", path, SceneProblemText(made.error()));
        return nullptr;
    }
    return *made;
}

// Installed before any world exists, so the game and every test read resource files alike.
[[maybe_unused]] const bool kResourceLoaderInstalled = (Resources::SetLoader(&LoadResource), true);

SceneManager* Current() {
    World* w = World::Current();
    return w ? &w->Service<SceneManager>() : nullptr;
}

// Gives an operation that is already done and marked failed, so the static load functions return
// something to test even without a world.
AsyncOperationPtr FailedOperation() {
    auto op = std::make_shared<AsyncOperation>();
    op->Complete(true);
    return op;
}

}  // namespace

SceneManager::SceneManager(World& w) : WorldService(w), templates_(w) {}
SceneManager::~SceneManager() = default;

// ---------------------------------------------------------------- statics

AsyncOperationPtr SceneManager::LoadAsync(std::string_view name, LoadMode mode) {
    if (SceneManager* m = Current()) return m->Load(name, mode);
    Log::Error("Scene '{0}' cannot be loaded: there is no world.", std::string(name));
    return FailedOperation();
}

AsyncOperationPtr SceneManager::LoadFirstScene(std::string_view name) {
    if (SceneManager* m = Current()) return m->LoadNow(name, LoadMode::Single);
    Log::Error("Scene '{0}' cannot be loaded: there is no world.", std::string(name));
    return FailedOperation();
}

std::string SceneManager::ActiveSceneName() {
    Scene* s = ActiveScene();
    return s ? s->name() : std::string();
}

Scene* SceneManager::ActiveScene() {
    World* w = World::Current();
    return w ? w->activeScene() : nullptr;
}

// The reference belongs to the current world's manager, so a listener has to be added again for
// each world. One added while there is no world goes to a shared static and is not carried over to
// a world created later.
Callback<Scene*, LoadMode>& SceneManager::sceneLoaded() {
    if (SceneManager* m = Current()) return m->sceneLoaded_;
    static Callback<Scene*, LoadMode> none;  // no world: nothing will ever be raised
    return none;
}

void SceneManager::SetBackgroundLoadingPriority(LoadPriority priority) {
    if (SceneManager* m = Current()) m->SetPriority(priority);
}

// Without a world this answers Normal, the same value a new manager starts with.
LoadPriority SceneManager::backgroundLoadingPriority() {
    SceneManager* m = Current();
    return m ? m->priority() : LoadPriority::Normal;
}

void SceneManager::RegisterScene(std::string name, SceneRegistry::Builder builder) {
    SceneRegistry::RegisterScene(std::move(name), std::move(builder));
}

void SceneManager::RegisterSceneJson(std::string name, std::string text) {
    SceneRegistry::RegisterSceneJson(std::move(name), std::move(text));
}

int SceneManager::FramesFor(LoadPriority priority) {
    switch (priority) {
        case LoadPriority::High:
            return 1;
        case LoadPriority::Normal:
            return 2;
        case LoadPriority::BelowNormal:
            return 4;
        case LoadPriority::Low:
            return 8;
    }
    // Reached only for a value outside the enum, which then counts as Normal.
    return 2;
}

// ---------------------------------------------------------------- loading

void SceneManager::Fail(Pending& p, const std::string& why) {
    // Only reports the failure; taking the record out of the queue is left to OnSceneLoads. The
    // operation must already have been set by Request.
    Log::Error("Scene '{0}' failed to load: {1}", p.name, why);
    p.op->Complete(true);
}

// Tells its callers about a rejected name through the operation itself: it comes back already
// done, and both Load and LoadNow test isDone before going on.
AsyncOperationPtr SceneManager::Request(std::string_view name, LoadMode mode, Pending& p) {
    p.op = std::make_shared<AsyncOperation>();
    p.name = std::string(name);
    p.mode = mode;
    // The count is fixed here, so a later priority change does not affect this load. It is at
    // least 1 on either branch, which OnSceneLoads relies on when it divides by it.
    p.frames = framesOverride_ > 0 ? framesOverride_ : FramesFor(priority_);
    p.requestFrame = world.time().frameCount;
    if (!SceneRegistry::IsValidSceneName(name)) {
        Log::Error("Scene '{0}' cannot be loaded: the name is not a valid scene name.", p.name);
        p.op->Complete(true);
    } else if (!SceneRegistry::SceneExists(name)) {
        Log::Error("Scene '{0}' cannot be loaded: it is not registered and there is no file {1}.", p.name,
                   SceneRegistry::AssetsFolder() + "/Scenes/" + p.name + ".scene.json");
        p.op->Complete(true);
    }
    return p.op;
}

AsyncOperationPtr SceneManager::Load(std::string_view name, LoadMode mode) {
    Pending p;
    AsyncOperationPtr op = Request(name, mode, p);
    // A rejected request never enters the queue, so it costs the loads behind it no frame.
    if (!op->isDone) queue_.push_back(std::move(p));
    return op;
}

// Bypasses the queue, the frame count and allowSceneActivation: the scene is active, or the
// operation has failed, when this returns.
AsyncOperationPtr SceneManager::LoadNow(std::string_view name, LoadMode mode) {
    Pending p;
    AsyncOperationPtr op = Request(name, mode, p);
    if (op->isDone) return op;
    p.done = p.frames;
    op->progress = 0.9f;
    if (Prepare(p)) Activate(p);
    return op;
}

bool SceneManager::Prepare(Pending& p) {
    // Set before any work, so the source is opened once per load, in its first loading frame;
    // later frames only count.
    p.prepared = true;
    p.source = SceneRegistry::OpenScene(p.name);
    switch (p.source.kind) {
        case SceneRegistry::Source::Kind::Missing:
            Fail(p, "cannot read " + p.source.label + ".");
            return false;
        case SceneRegistry::Source::Kind::Builder:
            // A build function has no data to check, so document stays null and Activate must
            // choose by source kind.
            return true;
        case SceneRegistry::Source::Kind::Text:
            break;
    }
    Result<JsonDocument> json = JsonDocument::Parse(p.source.text(), SceneTemplates::kMaxDepth);
    if (!json) {
        DataError e = std::move(json.error());
        e.message = "not valid JSON: " + e.message;
        Fail(p, SceneProblemText(e.InFile(p.source.label)));
        return false;
    }
    // Kept in the record because activation may come many frames later; it then uses the text as
    // it was read here.
    p.document = std::make_unique<SceneDocument>();
    SceneProblems problems;
    SceneDocument::ReadScene(std::make_shared<const JsonDocument>(std::move(*json)), p.source.label,
                             templates_, *p.document, problems);
    SceneBuilder::Check(*p.document, templates_, problems);
    // Logged before the error test, so a load that fails still shows its warnings.
    for (const DataError& w : problems.warnings) Log::Warning("{0}", SceneProblemText(w, true));
    if (!problems.errors.empty()) {
        // Only the first error is spelled out. With three errors the text ends in "(and 2 more;
        // ...)".
        std::string why = SceneProblemText(problems.errors.front());
        if (problems.errors.size() > 1)
            why +=
                " (and " + std::to_string(problems.errors.size() - 1) + " more; game --check lists them all)";
        Fail(p, why);
        return false;
    }
    return true;
}

void SceneManager::Activate(Pending& p) {
    Scene* scene = world.CreateScene(p.name);
    world.SetActiveScene(scene);
    std::vector<Scene*> others = world.loadedScenes();
    for (Scene* s : others)
        if (s != scene) world.UnloadScene(s);
    // Objects that the unloading code created without a parent joined the new scene and woke.
    std::vector<SceneObject*> earlier = scene->roots();
    // Objects made from here on are held until EndBuild gets their roots, so both branches below
    // must leave the complete list in roots.
    world.BeginBuild();
    std::vector<SceneObject*> roots;
    if (p.source.kind == SceneRegistry::Source::Kind::Builder) {
        p.source.builder(world, *scene);
        // A build function returns nothing, so its roots are found by comparison: with A there
        // earlier and A, B, C now, roots becomes B, C. A is left out because it is already awake.
        for (SceneObject* r : scene->roots())
            if (std::find(earlier.begin(), earlier.end(), r) == earlier.end()) roots.push_back(r);
    } else {
        SceneBuilder builder(*p.document, templates_, world);
        roots = builder.CreateObjects(scene);
        // Runs after all objects exist, so a field can refer to an object described later in the
        // file.
        builder.SetFields();
        builder.LogWarnings();
    }
    world.EndBuild(roots);
    sceneLoaded_.Raise(scene, p.mode);
    p.op->Complete(false);
}

void SceneManager::OnSceneLoads() {
    if (queue_.empty()) return;
    Pending& head = queue_.front();
    // The request frame itself never counts. A normal load (2 frames) requested in frame 10
    // reaches progress 0.45 in frame 11, then 0.9 in frame 12, where it may activate.
    if (head.requestFrame >= world.time().frameCount) return;  // requested in this very frame
    if (!head.prepared && !Prepare(head)) {
        queue_.pop_front();
        return;
    }
    // Stops at frames, so progress stays at 0.9 however long activation is held back.
    if (head.done < head.frames) ++head.done;
    head.op->progress = 0.9f * static_cast<float>(head.done) / static_cast<float>(head.frames);
    if (head.done < head.frames || !head.op->allowSceneActivation) return;
    // Taken out of the queue before activation, because build functions and listeners run there
    // and may request further loads. The reference head is dead after the pop, so only p may be
    // used.
    Pending p = std::move(head);
    queue_.pop_front();
    Activate(p);
}

void SceneManager::OnWorldTeardown() {
    queue_.clear();
}

}  // namespace platform
