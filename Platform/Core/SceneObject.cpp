/*
 * Gives scene objects the behaviour that needs more than their own fields: changes go out to the
 * owning world, lookups run over the component list and the hierarchy. Activation and adding
 * components are forwarded to `World`, after an assert that the object is not released. Parent
 * links live in the transforms, so `parentObject` and, through it, `Path` read them there.
 */
#include "Platform/Core/SceneObject.h"

#include "Platform/Core/Assert.h"
#include "Platform/Core/World.h"

namespace platform {

SceneObject::SceneObject(World* world, std::string name) : world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Whatever is still listed is deleted here, so a component freed on its own must have left the
    // list before.
    for (Component* c : components_) delete c;
}

void SceneObject::SetActive(bool value) {
    PLATFORM_ASSERT(!Released(), "SetActive on a destroyed object");
    if (world_) world_->SetActive(this, value);
}

Component* SceneObject::AddComponent(const TypeInfo* type) {
    PLATFORM_ASSERT(!Released(), "AddComponent on a destroyed object");
    return world_ ? world_->AddComponent(this, type) : nullptr;
}

Component* SceneObject::GetComponent(const TypeInfo* type) const {
    // Goes in list order, so the first match wins; components that are gone are passed over.
    for (Component* c : components_)
        if (!c->life().IsGone() && c->GetType()->IsSubclassOf(type)) return c;
    return nullptr;
}

std::vector<Component*> SceneObject::GetComponentsInChildren(const TypeInfo* type,
                                                             bool includeInactive) const {
    std::vector<Component*> out;
    VisitSubtree(includeInactive, [&](const SceneObject* o) {
        for (Component* c : o->components_)
            if (!c->life().IsGone() && c->GetType()->IsSubclassOf(type)) out.push_back(c);
        return true;
    });
    return out;
}

SceneObject* SceneObject::parentObject() const {
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? p->sceneObject() : nullptr;
}

std::string SceneObject::Path() const {
    std::string path = name_;
    // Each step puts one parent in front: "PausePanel" becomes "Canvas/PausePanel".
    for (const SceneObject* p = parentObject(); p; p = p->parentObject()) path = p->name_ + "/" + path;
    return path;
}

const TypeInfo* SceneObject::GetType() const {
    return TypeOf<SceneObject>();
}

void SceneObject::Reflect(TypeBuilder<SceneObject>& b) {
    // Name and tag have no setter here; a layer written by reflection is clamped, so 40 becomes
    // 31.
    b.Property("name", &SceneObject::name)
        .Property("tag", &SceneObject::tag)
        .Property("layer", &SceneObject::layer, &SceneObject::SetLayer)
        .Property("activeSelf", &SceneObject::activeSelf, &SceneObject::SetActive)
        .Property("activeInHierarchy", &SceneObject::activeInHierarchy)
        .Method("SetActive", &SceneObject::SetActive);
}

PLATFORM_REGISTER_TYPE(SceneObject, "platform.SceneObject")

}  // namespace platform
