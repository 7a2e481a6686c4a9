/*
 * Turns a set of children into alternatives: `Awake` records them once, and each enable switches
 * all of them off before it switches one on. `Awake` has to run first, since the other methods
 * work on its list alone.
 */
#include "Scripts/Presentation/RandomChildActivator.h"

#include "Platform/Random/Random.h"

using namespace platform;

void RandomChildActivator::Awake() {
    _children.clear();
    for (Transform* child : transform()->children()) _children.emplace_back(child->sceneObject());
}

void RandomChildActivator::OnEnable() {
    DisableAllChildren();
    std::vector<SceneObject*> existing;
    for (const Ref<SceneObject>& c : _children)
        if (SceneObject* o = c.get()) existing.push_back(o);
    if (existing.empty()) return;
    // The upper bound is exclusive: with 3 children left the index is 0, 1 or 2.
    existing[static_cast<size_t>(Random::Range(0, static_cast<int>(existing.size())))]->SetActive(true);
}

void RandomChildActivator::OnDisable() {
    DisableAllChildren();
}

void RandomChildActivator::DisableAllChildren() {
    for (const Ref<SceneObject>& c : _children)
        if (SceneObject* o = c.get()) o->SetActive(false);
}

void RandomChildActivator::Reflect(TypeBuilder<RandomChildActivator>& b) {
    b.PrivateField("_children", &RandomChildActivator::_children);
}

PLATFORM_REGISTER_TYPE(RandomChildActivator, "RandomChildActivator")
