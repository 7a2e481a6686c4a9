/*
 * Keeps a list of the objects it has switched off, so that enabling touches only those and not
 * agents that were inactive for other reasons. Both directions first settle which objects to
 * handle and then switch them, because switching runs game code.
 */
#include "Scripts/Gameplay/FoemindBatchToggle.h"

#include <algorithm>

#include "Platform/Core/Log.h"
#include "Platform/Foemind/Agent.h"

using namespace platform;
using platform::foemind::Agent;

void FoemindBatchToggle::DisableAI() {
    std::erase_if(disabledAIs, [](const Ref<SceneObject>& o) { return !o; });
    std::vector<Ref<SceneObject>> found;
    for (Agent* agent : Agent::FindAll(true)) {
        SceneObject* o = agent->sceneObject();
        // Tests the object's own flag, so an agent under an inactive parent is still listed and
        // switched off.
        if (!o->activeSelf() || o->isDestroying()) continue;
        if (std::find(disabledAIs.begin(), disabledAIs.end(), Ref<SceneObject>(o)) == disabledAIs.end())
            disabledAIs.emplace_back(o);
        found.emplace_back(o);
    }
    // Deactivation runs game callbacks, which may create or destroy agents: switch off afterwards.
    for (const Ref<SceneObject>& o : found)
        if (SceneObject* obj = o.get()) obj->SetActive(false);
    // Counts the whole list, not just this call: 3 objects from an earlier call plus 2 new ones
    // log 5.
    Log::Info("[FoemindBatchToggle] Disabled {0} AI(s).", static_cast<int>(disabledAIs.size()));
}

void FoemindBatchToggle::EnableAI() {
    std::vector<Ref<SceneObject>> listed;
    // Emptying the member first lets a callback of SetActive call DisableAI without changing the
    // list being walked.
    listed.swap(disabledAIs);
    int activated = 0;
    for (const Ref<SceneObject>& o : listed) {
        SceneObject* obj = o.get();
        if (!obj || obj->activeSelf()) continue;
        obj->SetActive(true);
        ++activated;
    }
    Log::Info("[FoemindBatchToggle] Enabled {0} AI(s).", activated);
}

void FoemindBatchToggle::Reflect(TypeBuilder<FoemindBatchToggle>& b) {
    b.Field("disabledAIs", &FoemindBatchToggle::disabledAIs)
        .Method("DisableAI", &FoemindBatchToggle::DisableAI)
        .Method("EnableAI", &FoemindBatchToggle::EnableAI);
}

PLATFORM_REGISTER_TYPE(FoemindBatchToggle, "FoemindBatchToggle")
