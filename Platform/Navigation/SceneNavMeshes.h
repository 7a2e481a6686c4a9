// `SceneNavMeshes`: the navigation mesh inputs of a scene file as the game would build them when
// the scene starts: the scene is loaded on its own into a world of its own (woken, no frame run),
// and every enabled surface on an active object gives its input. The bake command writes a bake
// for each; the tests compare bakes with fresh builds through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"
#include "Platform/Navigation/NavMeshBuilder.h"

namespace platform {

struct SceneNavMesh {
    std::string surface;  // the surface's object path in the scene
    NavMeshInput input;
};

class SceneNavMeshes {
public:
    // Fails when the scene does not load. A scene without surfaces gives an empty list.
    static Result<std::vector<SceneNavMesh>> Of(std::string_view sceneName);
};

}  // namespace platform
