// `SceneManager`: asynchronous scene loading for one world (a `WorldService`; the static helpers act
// on the current world).
//
// `LoadAsync(name)` returns an `AsyncOperation` at once and never loads inside the call. Loads form
// a queue and only its head loads: one frame of loading per frame at step 2 of the frame loop,
// starting with the frame after the request. A load takes k frames (high priority 1, normal 2,
// below normal 4, low 8; the priority in force when the load is requested counts), and its
// `progress` is 0.9 x frames done / k. When the data is ready and `allowSceneActivation` is true,
// the scene activates in that same step; while activation is held, progress stays at 0.9 and the
// loads behind it wait. At most one scene activates per frame, and loads complete in request order.
//
// Activation (single mode): the new scene is created and made active, every other loaded scene is
// unloaded (kept-alive objects survive, with their routines), the new scene's objects are built and
// only then woken and enabled (so every Awake sees the whole tree), the scene-loaded notification
// is raised with (scene, mode), and finally the operation is done (progress 1). The new scene's
// components start in step 3 of the same frame.
//
// Failures: an unknown or invalid scene name logs an error and fails the operation inside the call
// (`isDone`, `failed()`, progress 1). Bad scene data (unknown type or field, a value of the wrong
// type, a dangling reference, two components of a type marked single, a broken template) is found
// in the first loading frame, before anything is unloaded: the error names the file, the object
// path and the field or type, and the operation fails the same way. A failed load unloads nothing
// and raises no notification; the loads behind it go on.
//
// `LoadFirstScene(name)` loads the first scene through the same checks and activation before frame
// 1, so it is active before its objects wake and its scene-loaded notification reaches listeners
// created in it.
//
// The scene layer reads resource files for `Resources::Load`: its loader is installed at start-up
// and turns a file's object description into a dormant template of the current world through
// this world's `SceneTemplates`, so resources get the template checks; bad data is logged
// ("Resources: cannot load \"<path>\": " and the scene data error naming file, object and field)
// and gives null.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Core/World.h"
#include "Platform/Reflection/Callback.h"
#include "Platform/Scenes/SceneDocument.h"
#include "Platform/Scenes/SceneRegistry.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {

// The game only replaces scenes: every load unloads all others.
enum class LoadMode { Single };

enum class LoadPriority { Low, BelowNormal, Normal, High };

class SceneManager : public WorldService {
public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    // ---- on the current world
    static AsyncOperationPtr LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    static AsyncOperationPtr LoadFirstScene(std::string_view name);
    static std::string ActiveSceneName();
    static Scene* ActiveScene();
    static Callback<Scene*, LoadMode>& sceneLoaded();
    static void SetBackgroundLoadingPriority(LoadPriority priority);
    static LoadPriority backgroundLoadingPriority();
    // Scene sources for tests (see SceneRegistry); they outlive worlds.
    static void RegisterScene(std::string name, SceneRegistry::Builder builder);
    static void RegisterSceneJson(std::string name, std::string text);

    // ---- this world
    AsyncOperationPtr Load(std::string_view name, LoadMode mode = LoadMode::Single);
    AsyncOperationPtr LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);
    void SetPriority(LoadPriority priority) { priority_ = priority; }
    LoadPriority priority() const { return priority_; }
    static int FramesFor(LoadPriority priority);
    // Every load requested from now on takes `frames` frames (0: by priority again).
    void SetLoadFrames(int frames) { framesOverride_ = frames < 0 ? 0 : frames; }
    size_t pendingLoads() const { return queue_.size(); }
    Callback<Scene*, LoadMode>& loaded() { return sceneLoaded_; }
    SceneTemplates& templates() { return templates_; }

    void OnSceneLoads() override;
    void OnWorldTeardown() override;

private:
    struct Pending {
        AsyncOperationPtr op;
        std::string name;
        LoadMode mode = LoadMode::Single;
        int frames = 2;
        int done = 0;
        int64_t requestFrame = 0;
        bool prepared = false;
        SceneRegistry::Source source;
        std::unique_ptr<SceneDocument> document;
    };

    AsyncOperationPtr Request(std::string_view name, LoadMode mode, Pending& out);
    // Reads and checks the scene's data; on a problem logs it and fails the operation.
    bool Prepare(Pending& p);
    void Activate(Pending& p);
    static void Fail(Pending& p, const std::string& why);

    LoadPriority priority_ = LoadPriority::Normal;
    int framesOverride_ = 0;
    std::deque<Pending> queue_;
    Callback<Scene*, LoadMode> sceneLoaded_;
    SceneTemplates templates_;
};

}  // namespace platform
