/*
 * Works through a list of resource paths in one coroutine, instantiating one object per path and
 * pausing after each, so the loads are spread over time.
 */
#include "Scripts/Presentation/LoadEnvirnmentFromResources.h"

#include "Platform/Core/Log.h"
#include "Platform/Resources/Resources.h"

using namespace platform;

Routine LoadEnvirnmentFromResources::LoadDataFromResources() {
    // By index: the list may change while the routine waits.
    for (size_t i = 0; i < LoadFromResources.size(); ++i) {
        // Held by value, so both log messages name the path that was requested even if the list is
        // edited in between.
        std::string path = LoadFromResources[i];
        if (SceneObject* resource = Resources::Load(path)) {
            world()->Instantiate(*resource);
            Log::Info("Successfully loaded: {0}", path);
        } else {
            Log::Error("Failed to load: {0}", path);
        }
        co_await WaitSeconds(delayBetweenLoads);
    }
}

void LoadEnvirnmentFromResources::Reflect(TypeBuilder<LoadEnvirnmentFromResources>& b) {
    b.Field("LoadFromResources", &LoadEnvirnmentFromResources::LoadFromResources)
        .Field("delayBetweenLoads", &LoadEnvirnmentFromResources::delayBetweenLoads);
}

PLATFORM_REGISTER_TYPE(LoadEnvirnmentFromResources, "LoadEnvirnmentFromResources")
