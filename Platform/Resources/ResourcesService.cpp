/*
 * Parks each unload request with its frame number and completes it when a later frame begins.
 */
#include "Platform/Resources/ResourcesService.h"

namespace platform {

AsyncOperationPtr ResourcesService::BeginUnload() {
    ++unloadRequests;
    auto op = std::make_shared<AsyncOperation>();
    pending_.emplace_back(op, world.time().frameCount);
    return op;
}

void ResourcesService::OnFrameBegin() {
    if (pending_.empty()) return;
    const int64_t frame = world.time().frameCount;
    std::vector<AsyncOperationPtr> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second < frame) {
            due.push_back(it->first);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty()) return;
    // The cache is cleaned before anyone waiting resumes. Due operations have already left
    // `pending_`, so a completion may request another unload without upsetting a loop over it.
    ForgetDead();
    for (const AsyncOperationPtr& op : due) op->Complete();
}

void ResourcesService::ForgetDead() {
    std::erase_if(loaded, [](const auto& entry) { return !entry.second; });
}

}  // namespace platform
