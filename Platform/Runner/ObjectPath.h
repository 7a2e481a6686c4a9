// `ObjectPath`: finds the object a runner script names. A path is names from a root down, joined
// by '/' ("Canvas/Play Button"); roots are those of the loaded scenes in load order, then the
// kept-alive ones. `Name#N` picks the N-th (counting from 1) object of that name at that level in
// scene order ("Enemies/Grunt#2"); a plain name takes each object of that name in turn, and the
// search goes depth-first to the first full match. Inactive objects count; destroyed ones do not.
// A path with spaces is written in double quotes in a script; the path itself holds none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"

namespace platform {

class World;
class SceneObject;

class ObjectPath {
public:
    // The object at `path`; else an error saying where the path stopped, with the nearest names at
    // that level (`Grunt#0` and a number past the last say that counting starts at 1 and how many
    // there are).
    static Result<SceneObject*> Resolve(World& world, std::string_view path);

    // The roots, or the children of the object at `path`, in scene order.
    static Result<std::vector<SceneObject*>> Children(World& world, std::string_view path);
    // The name that finds `o` among its siblings: "Grunt", or "Grunt#2" when an earlier sibling has
    // the same name.
    static std::string NameAmongSiblings(World& world, const SceneObject* o);
    // The whole path of `o`, each segment as `NameAmongSiblings` gives it.
    static std::string PathOf(World& world, const SceneObject* o);
};

}  // namespace platform
