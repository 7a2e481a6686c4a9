// `Resources`: built-in resources loaded by path, and the release of assets no longer in use.
//
// A resource is an object template: `Load("Scenery/Rocks")` finds, in this order, a template
// registered in code (`Register`, tests) or the file `<assets>/Resources/Scenery/Rocks.json` in the
// scene files' object format, turned into a template by the loader that the scene layer installs
// (`SetLoader`). The result is a dormant template owned by the current world (in no scene, never
// awake); copies are made with `World::Instantiate`. A path loads once per world: later loads
// return the same template while it lives. A missing resource gives null without a message (the
// caller reports it); a path that is not a plain relative path ("", "/abs", "a/../b", "a\b", empty
// segments) is refused with a warning before any file is touched.
//
// `UnloadUnusedAssets` returns an operation that is done at step 1 of the next frame, so a routine
// awaiting it resumes one frame later; it forgets cached templates that no longer exist. Without a
// current world it is done at once. Registrations and the loader are process-wide; caches,
// operations and counts belong to the current world.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Platform/Time/Routine.h"

namespace platform {

class World;
class Object;
class SceneObject;

class Resources {
public:
    // Makes a template in `world` from the resource file's text; null (after logging why) when the
    // text is not a valid object description.
    using Loader = std::function<SceneObject*(World& world, std::string_view text, std::string_view path)>;
    // Makes the template of a registered resource in `world` (with `World::CreateTemplate`).
    using Builder = std::function<SceneObject*(World& world)>;

    // Returns the loader it replaces (so a test can put it back).
    static Loader SetLoader(Loader loader);
    static bool HasLoader();
    static void Register(std::string path, Builder builder);
    static void Unregister(std::string_view path);

    // The template of the resource at `path`, or null.
    static SceneObject* Load(std::string_view path);
    // Destroys a template that `Load` returned and forgets it; anything else is refused with an
    // error (scene objects are destroyed with `Destroy`).
    static void UnloadAsset(Object* asset);
    static AsyncOperationPtr UnloadUnusedAssets();
    // Calls of `UnloadUnusedAssets` in the current world.
    static int unloadUnusedAssetsCount();

    static bool IsValidPath(std::string_view path);
    // `<assets>/Resources/<path>.json`, below `Files::AssetsFolder()`.
    static std::string FilePath(std::string_view path);
};

}  // namespace platform
