// The resources service: one world's loaded resource templates, pending unload operations and the
// counts tests read (unloads requested, garbage collections, finalizer waits).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Core/World.h"

namespace platform {

class ResourcesService : public WorldService {
public:
    explicit ResourcesService(World& w) : WorldService(w) {}

    // Completes the unload operations requested in earlier frames.
    void OnFrameBegin() override;

    AsyncOperationPtr BeginUnload();
    // Drops cache entries whose template no longer exists.
    void ForgetDead();

    std::map<std::string, Ref<SceneObject>, std::less<>> loaded;
    int unloadRequests = 0;
    int collects = 0;
    int finalizerWaits = 0;

private:
    std::vector<std::pair<AsyncOperationPtr, int64_t>> pending_;  // operation, frame requested
};

}  // namespace platform
