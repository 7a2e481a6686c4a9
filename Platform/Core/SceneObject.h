// `SceneObject`: a named object in a scene, made of components. Its `Transform` is always the first
// component; further components keep the order in which they were added. "Active in hierarchy"
// means its own active flag and every ancestor's are on.
//
// Objects are created through the `World` (`World::CreateObject`, `Instantiate`, scene loading)
// and destroyed with `Destroy` / `DestroyImmediate`; the world owns their memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/Transform.h"

namespace platform {

class Scene;
class World;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Wakes (on first activation) and enables inside the call; disables on deactivation.
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    World* world() const { return world_; }
    // Where it stands in its life: an object lives and dies with its transform (LifeState.h).
    const LifeState& life() const { return transform_->life(); }
    bool isDestroying() const { return life().IsMarked(); }
    const std::vector<Component*>& components() const { return components_; }

    // Adds a component. On an active, built object it wakes and enables inside the call; on an
    // inactive one at first activation. A type marked single returns null (with a warning) when
    // the object already has one.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    Component* AddComponent(const TypeInfo* type);

    Component* GetComponent(const TypeInfo* type) const;
    template <class T>
    T* GetComponent() const {
        for (Component* c : components_)
            if (!c->life().IsGone())
                if (T* t = ObjectCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (!c->life().IsGone())
                if (T* t = ObjectCast<T>(c)) out.push_back(t);
        return out;
    }
    // Self first, then descendants depth-first in pre-order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const SceneObject* o) {
            found = o->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const SceneObject* o) {
            for (T* t : o->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then each parent.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (includeInactive || o->activeInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    std::vector<Component*> GetComponentsInChildren(const TypeInfo* type, bool includeInactive = false) const;

    SceneObject* parentObject() const;
    // Path of names from the scene root ("Canvas/PausePanel").
    std::string Path() const;

    std::string DisplayName() const override { return name_; }
    const TypeInfo* GetType() const override;
    static void Reflect(TypeBuilder<SceneObject>& b);

    // Visits self and descendants in pre-order while `fn` returns true.
    template <class Fn>
    bool VisitSubtree(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!fn(this)) return false;
        for (Transform* child : transform_->children())
            if (!child->sceneObject()->VisitSubtree(includeInactive, fn)) return false;
        return true;
    }

private:
    friend class World;
    SceneObject(World* world, std::string name);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;      // a dormant template: never wakes, not in queries
    uint32_t rootIndex_ = 0;       // where it went into its scene's roots; it only moves toward the front
    uint32_t order_ = UINT32_MAX;  // key in the world's scene order; UINT32_MAX: in no loaded scene
    uint32_t objectSlot_ = 0;      // place in the world's list of objects
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<Component*> components_;  // owned by the world's store
};

}  // namespace platform
