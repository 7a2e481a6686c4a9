// `QuestStateActivator`: data only. It names a quest, the quest states that count as a match and
// two lists of objects meant for switching on and off at a match, and acts on none of them: its
// `Apply` and its start do nothing, and nothing calls the helper that would switch the objects.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/Component.h"

class QuestStateActivator : public platform::Behaviour {
    PLATFORM_OBJECT(QuestStateActivator, platform::Behaviour)
public:
    enum class QuestState { Unassigned = 0, Active = 1, Success = 2, Failure = 3 };

    std::string questName;
    std::vector<QuestState> requiredStates{QuestState::Active};
    std::vector<platform::Ref<platform::SceneObject>> enableWhenMatch;
    std::vector<platform::Ref<platform::SceneObject>> disableWhenMatch;

    void Apply() {}

private:
    static void SetActive(const std::vector<platform::Ref<platform::SceneObject>>& targets, bool value);
};
