/*
 * Turns an exception caught at the engine's border into one logged error, filling in substitutes
 * where the target, its type name or the reason is absent.
 */
#include "Platform/Core/GuardedCall.h"

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/SceneObject.h"

namespace platform {

void ReportThrow(const Object* target, std::string_view callback, const char* what) {
    std::string type = "engine";
    std::string object = "no object";
    if (target) {
        const TypeInfo* t = target->GetType();
        type = t && !t->name.empty() ? t->name : std::string("object");
        object = target->DisplayName();
    }
    std::string reason = what && *what ? std::string(what) : std::string("an unknown exception");
    Log::ErrorAt(target, "{0} of {1} on {2} threw: {3}", std::string(callback), type, object, reason);
}

void ReportCurrentException(const Object* target, std::string_view callback) {
    try {
        // Rethrowing gives the handlers below the exception's type back; with no exception being
        // handled, this `throw` would end the process.
        throw;
    } catch (const std::exception& e) {
        ReportThrow(target, callback, e.what());
    } catch (...) {
        ReportThrow(target, callback, nullptr);
    }
}

}  // namespace platform
