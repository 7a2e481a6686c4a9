// Turns its object about the vertical axis to face the object tagged "Player", once each time it is
// enabled: the world yaw becomes atan2(dx, dz) of the flat offset to the player, while the world
// pitch and roll (the x and z Euler angles, read back from the rotation) stay as they were. Without
// a "Player" the object is left as it is.
#pragma once

#include "Platform/Core/World.h"

class LookAtPlayerYOnly : public platform::Behaviour {
    PLATFORM_OBJECT(LookAtPlayerYOnly, platform::Behaviour)

protected:
    void OnEnable() override;

private:
    platform::Ref<platform::Transform> player;
};
