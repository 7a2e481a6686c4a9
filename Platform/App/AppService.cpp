/*
 * Looks up the current world's state at each call, falling back to one static state.
 */
#include "Platform/App/AppService.h"

namespace platform {

AppService::State& AppService::Current() {
    if (World* w = World::Current()) return w->Service<AppService>().state();
    static State fallback;
    return fallback;
}

}  // namespace platform
