#include "Platform/Brakken/Pickable.h"

#include "Platform/Core/SceneObject.h"

namespace platform::brakken {

bool Pickable::Pick(SceneObject* picker) {
    if (picked_) return false;
    picked_ = true;
    onPicked.Invoke(Ref<SceneObject>(picker));
    if (hideOnPick && sceneObject() && !sceneObject()->isDestroying()) sceneObject()->SetActive(false);
    return true;
}

void Pickable::Reflect(TypeBuilder<Pickable>& b) {
    b.Field("hideOnPick", &Pickable::hideOnPick)
        .Field("onPicked", &Pickable::onPicked)
        .Property("IsPicked", &Pickable::IsPicked)
        .Method("Pick", &Pickable::PickByRef);
}

PLATFORM_REGISTER_TYPE(Pickable, "Brakken.Pickable")

}  // namespace platform::brakken
