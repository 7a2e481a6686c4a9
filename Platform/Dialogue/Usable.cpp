/*
 * Carries one use of an object through to its reactions: first the `DialogueTrigger` components on
 * the same object, then the `onUse` event. `Selector` starts this by passing its own transform as
 * the user.
 */
#include "Platform/Dialogue/Usable.h"

#include "Platform/Core/SceneObject.h"
#include "Platform/Dialogue/DialogueTrigger.h"

namespace platform::dialogue {

std::string Usable::GetName() const {
    return overrideName.empty() ? name() : overrideName;
}

void Usable::OnUseUsable(Transform* user) {
    if (!sceneObject()) return;
    Ref<Usable> self(this);
    // Triggers are collected first: a firing trigger may add or remove components.
    std::vector<Ref<DialogueTrigger>> triggers;
    for (DialogueTrigger* t : sceneObject()->GetComponents<DialogueTrigger>()) triggers.emplace_back(t);
    // Each reference is tested again just before its call, because an earlier trigger may have
    // destroyed a later one, or this usable itself.
    for (auto& t : triggers)
        if (t) t->OnUse(user);
    if (self) onUse.Invoke();
}

void Usable::Reflect(TypeBuilder<Usable>& b) {
    b.Field("overrideName", &Usable::overrideName)
        .Field("maxUseDistance", &Usable::maxUseDistance)
        .Field("onUse", &Usable::onUse)
        .Property("Name", &Usable::GetName);
}

PLATFORM_REGISTER_TYPE(Usable, "Dialogue.Usable")

}  // namespace platform::dialogue
