// The scene and template loader on any bytes, with every component type of the game registered.
// The text is loaded as a scene over a world that already holds one: a refused scene unloads
// nothing (the world's objects are the same ones afterwards), an accepted one runs a few frames
// (no component may hang on its data). The same text read as a template or resource object either
// builds one dormant object or builds nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Scenes/SceneRegistry.h"

using namespace platform;

namespace {

std::vector<SceneObject*> Sorted(World& world) {
    std::vector<SceneObject*> all = world.AllObjects(true);
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    fuzz::PrivateDataFolder();
    static const bool registered = [] {
        SceneRegistry::RegisterSceneJson(
            "FuzzBase", R"({"objects": [{"name": "Keep", "children": [{"name": "Child"}]}]})");
        return true;
    }();
    (void)registered;
    const std::string text(fuzz::AsText(data, size));
    SceneRegistry::RegisterSceneJson("FuzzScene", text);
    {
        World world;
        fuzz::Require(!SceneManager::LoadFirstScene("FuzzBase")->failed(), "the base scene did not load");
        world.Frame();
        const std::vector<SceneObject*> before = Sorted(world);
        AsyncOperationPtr op = world.Service<SceneManager>().LoadNow("FuzzScene");
        if (op->failed()) {
            fuzz::Require(Sorted(world) == before, "a refused scene changed the loaded objects");
            fuzz::Require(SceneManager::ActiveSceneName() == "FuzzBase",
                          "a refused scene changed the active scene");
        } else {
            for (int i = 0; i < 3; ++i) world.Frame();
        }
    }
    {
        World world;
        world.Frame();
        const size_t before = world.AllObjects(true).size();
        Result<SceneObject*> made = world.Service<SceneManager>().templates().FromText(text, "fuzz.json");
        if (!made) {
            fuzz::Require(world.AllObjects(true).size() == before, "a refused template built objects");
            fuzz::Require(made.error().file == "fuzz.json", "a refused template names its file");
        }
        world.Frame();
    }
    return 0;
}
