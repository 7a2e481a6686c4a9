// Destroys its enemy's object after a delay of game time (the wait stops at time scale 0). Each
// call schedules one more destruction; the first that comes due destroys the object.
#pragma once

#include "Platform/Core/World.h"

class CorpseCleanup : public platform::Behaviour {
    PLATFORM_OBJECT(CorpseCleanup, platform::Behaviour)
public:
    float destroyAfterSeconds = 10.0f;
    // Zero or less uses `destroyAfterSeconds`.
    void DestroyAfterTime(float seconds);
};
