/*
 * Finds the closest usable in reach of this object and uses it on request. The selection is
 * searched afresh on each call and never cached, so it follows objects as they move, appear or go.
 */
#include "Platform/Dialogue/Selector.h"

#include "Platform/Core/Maths.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Dialogue/Usable.h"

namespace platform::dialogue {

Usable* Selector::CurrentSelection() const {
    World* w = world();
    if (!w || !transform()) return nullptr;
    const Vector3 from = transform()->position();
    Usable* best = nullptr;
    float bestDistance = 0.0f;
    for (Usable* u : w->FindObjectsByType<Usable>(false)) {
        if (!u->isActiveAndEnabled() || u->isDestroying() || u->sceneObject() == sceneObject()) continue;
        float d = glm::length(u->transform()->position() - from);
        // Written as a negated `<=` so that a NaN distance or range also skips the candidate.
        if (!(d <= u->maxUseDistance)) continue;
        // The strict `<` keeps the earlier candidate when two are equally far.
        if (!best || d < bestDistance) {
            best = u;
            bestDistance = d;
        }
    }
    return best;
}

bool Selector::UseCurrentSelection() {
    Usable* target = CurrentSelection();
    if (!target) return false;
    // Using the target runs triggers and events that may destroy this selector, so `self` is
    // checked before `onUsed` is touched. The result is still true.
    Ref<Selector> self(this);
    target->OnUseUsable(transform());
    if (self) onUsed.Invoke();
    return true;
}

void Selector::Reflect(TypeBuilder<Selector>& b) {
    b.Field("onUsed", &Selector::onUsed).Method("UseCurrentSelection", &Selector::UseCurrentSelectionAction);
}

PLATFORM_REGISTER_TYPE(Selector, "Dialogue.Selector")

}  // namespace platform::dialogue
