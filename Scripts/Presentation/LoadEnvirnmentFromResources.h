// Fills the scene with scenery once it has started: for each path of `LoadFromResources`, in order,
// loads that built-in resource (Assets/Resources) and places one copy of it as a root of the scene
// at the pose the resource holds ("Successfully loaded: <path>"), or logs the error
// "Failed to load: <path>"; after each path, found or not, it waits `delayBetweenLoads` seconds of
// game time. With the default the n-th path (from 0) loads n seconds after the start. The copies
// belong to the scene; nothing unloads them.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/World.h"

class LoadEnvirnmentFromResources : public platform::Behaviour {
    PLATFORM_OBJECT(LoadEnvirnmentFromResources, platform::Behaviour)
public:
    std::vector<std::string> LoadFromResources;
    float delayBetweenLoads = 1.0f;

protected:
    void Start() override { StartRoutine(LoadDataFromResources()); }

private:
    platform::Routine LoadDataFromResources();
};
