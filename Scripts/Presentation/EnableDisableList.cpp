/*
 * Applies one on/off state to two lists: ObjectListActions handles the objects, then SetState
 * walks the components itself.
 */
#include "Scripts/Presentation/EnableDisableList.h"

#include "Scripts/Presentation/ObjectListActions.h"

using namespace platform;

void EnableDisableList::SetState(bool state) {
    ObjectListActions::SetActive(gameObjects, state);
    // Copied only after the objects were switched, so edits their activation made to the list
    // count, while edits made during the loop cannot upset it.
    std::vector<Ref<Behaviour>> entries = components;
    for (const Ref<Behaviour>& c : entries)
        if (Behaviour* b = c.get()) b->SetEnabled(state);
}

void EnableDisableList::Reflect(TypeBuilder<EnableDisableList>& b) {
    b.Field("gameObjects", &EnableDisableList::gameObjects)
        .Field("components", &EnableDisableList::components)
        .Method("EnableAll", &EnableDisableList::EnableAll)
        .Method("DisableAll", &EnableDisableList::DisableAll)
        .PrivateMethod("SetState", &EnableDisableList::SetState);
}

PLATFORM_REGISTER_TYPE(EnableDisableList, "EnableDisableList")
