#include "Scripts/Presentation/ObjectListActions.h"

using namespace platform;

void ObjectListActions::SetActive(const std::vector<Ref<SceneObject>>& list, bool active) {
    // A copy: an activation may run code that edits the designer's list.
    std::vector<Ref<SceneObject>> entries = list;
    for (const Ref<SceneObject>& e : entries)
        if (SceneObject* o = e.get()) o->SetActive(active);
}

void ObjectListActions::Destroy(const std::vector<Ref<SceneObject>>& list) {
    for (const Ref<SceneObject>& e : list)
        if (SceneObject* o = e.get()) o->world()->Destroy(o);
}
