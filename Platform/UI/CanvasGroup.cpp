#include "Platform/UI/CanvasGroup.h"

#include "Platform/Core/SceneObject.h"

namespace platform {
namespace {

// Runs for every interactable test and every hit test, walking all ancestors: objects without a
// group are passed over by a type-table lookup, with no list built and no dynamic cast.
template <class Pred>
bool EveryEnabledGroup(const SceneObject* obj, Pred pred) {
    const TypeInfo* groupType = TypeOf<CanvasGroup>();
    for (const SceneObject* o = obj; o; o = o->parentObject()) {
        if (!o->GetComponent(groupType)) continue;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !pred(*g)) return false;
    }
    return true;
}

}  // namespace

bool CanvasGroup::GroupsAllowInteraction(const SceneObject* obj) {
    return EveryEnabledGroup(obj, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::GroupsAllowRaycasts(const SceneObject* obj) {
    return EveryEnabledGroup(obj, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& b) {
    b.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Method("SetAlpha", &CanvasGroup::SetAlpha)
        .Method("SetInteractable", &CanvasGroup::SetInteractable)
        .Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

PLATFORM_REGISTER_TYPE(CanvasGroup, "platform.CanvasGroup")

}  // namespace platform
