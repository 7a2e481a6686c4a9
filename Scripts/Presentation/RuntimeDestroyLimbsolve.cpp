/*
 * Destroys one assigned component on request and does nothing by itself; it leaves the reference
 * as it is and tests it at each call.
 */
#include "Scripts/Presentation/RuntimeDestroyLimbsolve.h"

#include "Platform/Core/Log.h"

using namespace platform;

void RuntimeDestroyLimbsolve::RemoveNow() {
    if (!sinewlock) {
        Log::Warning("Sinewlock reference is missing.");
        return;
    }
    world()->Destroy(sinewlock.get());
}

void RuntimeDestroyLimbsolve::Reflect(TypeBuilder<RuntimeDestroyLimbsolve>& b) {
    b.Field("sinewlock", &RuntimeDestroyLimbsolve::sinewlock)
        .Method("RemoveNow", &RuntimeDestroyLimbsolve::RemoveNow);
}

PLATFORM_REGISTER_TYPE(RuntimeDestroyLimbsolve, "RuntimeDestroyLimbsolve")
