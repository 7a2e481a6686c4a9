// `Scene`: a loaded (or loading) scene, its name and its root objects in order. Scenes are made,
// ordered and unloaded by the `World`; game code reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Component;
class SceneObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    int handle() const { return handle_; }
    bool isPersistent() const { return persistent_; }

private:
    friend class World;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<SceneObject*> roots_;
    // Frame lists in scene order: appended to while objects come last in the scene, rebuilt when
    // the order changed, cleared of torn-down components before their memory goes.
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    bool listsDirty_ = true;
    uint32_t deadInLists_ = 0;  // torn-down components still in the lists
    // Order keys of this scene's objects lie in (orderBase_, orderBase_ + 2^24); the last given.
    uint32_t orderBase_ = 0;
    uint32_t lastOrder_ = 0;
};

}  // namespace platform
