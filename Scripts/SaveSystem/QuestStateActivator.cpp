/*
 * Registers the quest fields and state names for reflection and holds a helper that switches a
 * list of objects.
 */
#include "Scripts/SaveSystem/QuestStateActivator.h"

#include "Platform/Core/SceneObject.h"

using namespace platform;

void QuestStateActivator::SetActive(const std::vector<Ref<SceneObject>>& targets, bool value) {
    // Switching an object can run callbacks that edit the caller's list, so the loop walks a copy.
    // Null references are skipped.
    const std::vector<Ref<SceneObject>> copy = targets;
    for (const Ref<SceneObject>& t : copy)
        if (SceneObject* o = t.get()) o->SetActive(value);
}

void QuestStateActivator::Reflect(TypeBuilder<QuestStateActivator>& b) {
    // These numbers repeat the enum's values in the header and must change with them.
    SetEnumNames<QuestState>({{"Unassigned", 0}, {"Active", 1}, {"Success", 2}, {"Failure", 3}});
    b.Field("questName", &QuestStateActivator::questName)
        .Field("requiredStates", &QuestStateActivator::requiredStates)
        .Field("enableWhenMatch", &QuestStateActivator::enableWhenMatch)
        .Field("disableWhenMatch", &QuestStateActivator::disableWhenMatch)
        .Method("Apply", &QuestStateActivator::Apply);
}

PLATFORM_REGISTER_TYPE(QuestStateActivator::QuestState, "QuestStateActivator.QuestState")
PLATFORM_REGISTER_TYPE(QuestStateActivator, "QuestStateActivator")
