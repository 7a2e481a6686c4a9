/*
 * Loads a scene into a temporary world and collects, without building any mesh, the build input of
 * each enabled surface.
 */
#include "Platform/Navigation/SceneNavMeshes.h"

#include "Platform/Core/World.h"
#include "Platform/Navigation/NavMeshSurface.h"
#include "Platform/Scenes/SceneManager.h"

namespace platform {

Result<std::vector<SceneNavMesh>> SceneNavMeshes::Of(std::string_view sceneName) {
    World world;
    AsyncOperationPtr op = world.Service<SceneManager>().LoadNow(std::string(sceneName));
    if (op->failed()) return DataError("the scene " + std::string(sceneName) + " did not load");
    std::vector<SceneNavMesh> out;
    // The surfaces belong to the local world and end with it, so the list takes paths and inputs,
    // not surface pointers.
    for (NavMeshSurface* s : world.FindObjectsByType<NavMeshSurface>()) {
        if (!s->enabled() || s->isDestroying()) continue;
        out.push_back({s->sceneObject()->Path(), s->CollectInput()});
    }
    return out;
}

}  // namespace platform
