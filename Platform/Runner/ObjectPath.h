// `ObjectPath`: finds the object a runner script names. A path is names from a root down, joined
// by '/' ("Canvas/Play Button"); roots are those of the loaded scenes in load order, then the
// kept-alive ones. `Name#N` picks the N-th (from 1) object of that name at that level in scene
// order ("Enemies/Grunt#2"); a plain name takes each object of that name in turn, and the search
// goes depth-first to the first full match. Inactive objects count; destroyed ones do not.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class World;
class SceneObject;

class ObjectPath {
public:
    // The object at `path`; null with `why` saying where the path stopped, with the nearest names
    // at that level.
    static SceneObject* Resolve(World& world, std::string_view path, std::string& why);
};

}  // namespace platform
