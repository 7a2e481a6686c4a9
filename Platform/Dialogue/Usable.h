// `Usable` ("Dialogue.Usable"): marks an object that the player's `Selector` can target and use
// (a character to talk to, a sign). Using it fires the `OnUse` dialogue triggers on its object,
// then raises `onUse`. Only enabled usables on active objects within `maxUseDistance` of the
// selector are targeted.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Reflection/EventList.h"

namespace platform::dialogue {

class Usable : public Behaviour {
    PLATFORM_OBJECT(Usable, Behaviour)
public:
    std::string overrideName;  // shown instead of the object's name when not blank
    float maxUseDistance = 5.0f;
    EventList<> onUse;

    std::string GetName() const;
    void OnUseUsable(Transform* user);
};

}  // namespace platform::dialogue
