/*
 * Copies an object tree and wakes the copy once it is complete. CloneTree first creates all
 * objects and components, noting which new handle stands for which old one; InstantiateTree then
 * copies the fields through that map, so references within the original can be turned into
 * references within the copy. BeginBuild and EndBuild bracket the work and hold waking back until
 * poses, fields and active flags are set.
 */
#include "Platform/Core/World.h"

namespace platform {

SceneObject* World::CloneTree(const SceneObject& src, Transform* parent, RefRemap& remap,
                              std::vector<std::pair<Component*, const Component*>>& pairs) {
    SceneObject* copy = NewObject(src.name_, parent, nullptr, false);
    // Overrides the flag NewObject takes over from a template parent; a copy of a template is an
    // ordinary object.
    copy->isTemplate_ = false;
    copy->tag_ = src.tag_;
    copy->layer_ = src.layer_;
    copy->activeSelf_ = src.activeSelf_;
    copy->transform_->localPosition_ = src.transform_->localPosition_;
    copy->transform_->localRotation_ = src.transform_->localRotation_;
    copy->transform_->localScale_ = src.transform_->localScale_;
    remap.map[RefRemap::Key(src.handle())] = copy->handle();
    remap.map[RefRemap::Key(src.transform_->handle())] = copy->transform_->handle();
    for (Component* sc : src.components_) {
        // NewObject has already made the copy's transform, so the source's is skipped here and
        // only its local values were copied above.
        if (sc == src.transform_ || sc->life().IsGone()) continue;
        const TypeInfo* type = sc->GetType();
        if (!type->createObject) continue;
        auto* c = dynamic_cast<Component*>(type->createObject());
        if (!c) continue;
        Lifecycle::Attach(c, copy, nextComponentSequence_++, type->callbackMask);
        Lifecycle::CopyEnabled(c, sc);
        copy->components_.push_back(c);
        IndexComponent(c);
        remap.map[RefRemap::Key(sc->handle())] = c->handle();
        // Fields wait until the whole tree exists: a component on the root may refer to a child
        // whose handle enters the map only in the recursion below.
        pairs.emplace_back(c, sc);
    }
    for (Transform* child : src.transform_->children_)
        CloneTree(*child->sceneObject(), copy->transform_, remap, pairs);
    return copy;
}

SceneObject* World::Instantiate(const SceneObject& original, Transform* parent) {
    return InstantiateTree(original, parent, nullptr);
}

SceneObject* World::Instantiate(const SceneObject& original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    std::pair<Vector3, Quaternion> pose{position, rotation};
    return InstantiateTree(original, parent, &pose);
}

SceneObject* World::InstantiateTree(const SceneObject& original, Transform* parent,
                                    const std::pair<Vector3, Quaternion>* pose) {
    BeginBuild();
    RefRemap remap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    SceneObject* copy = CloneTree(original, parent, remap, pairs);
    if (pose) {
        // The pose is in world space and is set before EndBuild, so components wake at their final
        // place.
        copy->transform_->SetPosition(pose->first);
        copy->transform_->SetRotation(pose->second);
    }
    for (auto& [dst, src] : pairs)
        for (const FieldInfo* f : src->GetType()->InstanceFields())
            if (f->copy) f->copy(dst, src, remap);
    SceneObject* p = parent ? parent->sceneObject() : nullptr;
    // NewObject derived the flag from the parent alone, before activeSelf_ was copied, so it is
    // worked out again for the whole copy.
    RefreshActiveInHierarchy(copy, p ? p->activeInHierarchy_ : true);
    EndBuild({copy});
    return copy;
}

void World::BeginBuild() {
    ++buildDepth_;
}

// Closes one BeginBuild; builds may nest, and each wakes its own roots. The depth drops before any
// waking, so SetActive calls made by woken components act at once if no outer build is open. The
// roots are copied so that changes to the caller's list cannot disturb the loops.
void World::EndBuild(const std::vector<SceneObject*>& roots) {
    if (buildDepth_ > 0) --buildDepth_;
    std::vector<SceneObject*> snapshot = roots;
    for (SceneObject* r : snapshot) {
        if (!r->life().CanReceive()) continue;
        if (r->activeInHierarchy_) ActivatePass(r);
    }
    // Objects that stay inactive keep waiting for their first activation.
    for (SceneObject* r : snapshot)
        r->VisitSubtree(true, [](const SceneObject* o) {
            // Without this, an object left inactive would still count as building, and a SetActive
            // during some later build would only refresh its flags and not wake it.
            Lifecycle::SetBuilding(const_cast<SceneObject*>(o), false);
            return true;
        });
}

}  // namespace platform
