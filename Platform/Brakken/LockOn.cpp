/*
 * Keeps a list of target refs and a current lock chosen from it. `LockTarget` accepts only objects
 * that `AddTarget` has listed.
 */
#include "Platform/Brakken/LockOn.h"

#include <algorithm>

#include "Platform/Core/SceneObject.h"

namespace platform::brakken {

void LockOn::Awake() {
    if (!Instance) Instance = this;
}

void LockOn::AddTarget(SceneObject* target) {
    if (!target) return;
    // Adding a listed object again keeps its first place in the order.
    for (const auto& t : targets_)
        if (t.get() == target) return;
    targets_.push_back(target);
}

void LockOn::RemoveTarget(SceneObject* target) {
    if (!target) return;
    std::erase_if(targets_, [target](const Ref<SceneObject>& t) { return t.get() == target; });
    // Without this the lock would outlast the listing that `LockTarget` demands.
    if (current_.get() == target) current_.reset();
}

std::vector<SceneObject*> LockOn::Targets() const {
    std::vector<SceneObject*> out;
    // Destroyed targets stay in `targets_` as empty refs; just the returned list omits them.
    for (const auto& t : targets_)
        if (SceneObject* o = t.get()) out.push_back(o);
    return out;
}

bool LockOn::LockTarget(SceneObject* target) {
    if (!target) return false;
    for (const auto& t : targets_)
        if (t.get() == target) {
            current_ = target;
            return true;
        }
    return false;
}

void LockOn::Reflect(TypeBuilder<LockOn>& b) {
    b.StaticField("Instance", &LockOn::Instance).Method("ResetLockOn", &LockOn::ResetLockOn);
}

PLATFORM_REGISTER_TYPE(LockOn, "Brakken.LockOn")

}  // namespace platform::brakken
