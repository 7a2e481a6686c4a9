/*
 * Turns persistent calls, which are stored as data, into reflected method calls. For each call
 * InvokePersistent finds the object with ResolveTarget, then the method with ResolveMethod, and
 * runs it inside GuardedCall. Both lookups are repeated at every raise, so no object pointer is
 * kept between raises. RemapTargets rewrites the stored handles, which later raises then resolve.
 */
#include "Platform/Reflection/EventList.h"

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Log.h"

namespace platform {

void EventListBase::RemapTargets(const RefRemap& remap) {
    for (auto& c : persistent_) c.target = remap.Map(c.target);
}

Object* EventListBase::ResolveTarget(const PersistentCall& call, bool warn) {
    // A singleton type name takes precedence: the handle is then not looked at, even if no
    // instance is found.
    if (!call.singletonType.empty()) {
        const TypeInfo* t = TypeRegistry::Find(call.singletonType);
        Object* instance = nullptr;
        if (t) {
            // A static field is tried before a static property. Statics need no object, hence the
            // null passed to get.
            if (const FieldInfo* f = t->FindField("Instance", kStatic | kAnyAccess); f && f->get)
                instance = f->get(nullptr).AsObject();
            else if (const PropertyInfo* p = t->FindProperty("Instance", kStatic | kAnyAccess); p && p->get)
                instance = p->get(nullptr).AsObject();
        }
        if (!instance && warn)
            Log::Warning("Event call {0}.{1} skipped: no live instance.", call.singletonType, call.method);
        return instance;
    }
    return Object::Resolve(call.target);
}

const MethodInfo* EventListBase::ResolveMethod(const PersistentCall& call, const TypeInfo* targetType,
                                               const TypeInfo* argType) {
    if (!targetType) return nullptr;
    switch (call.mode) {
        case PersistentCall::Mode::Void:
            return targetType->FindMethod(call.method, size_t{0}, kPublic | kInstance);
        case PersistentCall::Mode::Dynamic: {
            const TypeInfo* params[] = {argType};
            return targetType->FindMethod(call.method, params, kPublic | kInstance);
        }
        // The walk starts at the target's own type, so a derived method is found before a base one
        // of the same name. Only the name and parameter count are compared; a misfit argument
        // shows up when invoke returns false.
        case PersistentCall::Mode::Fixed: {
            // The first one-parameter method of that name that accepts the fixed argument.
            for (const TypeInfo* t = targetType; t; t = t->base)
                for (const MethodInfo& m : t->methods)
                    if (m.name == call.method && m.parameters.size() == 1 && m.isPublic && !m.isStatic)
                        return &m;
            return nullptr;
        }
    }
    return nullptr;
}

void EventListBase::InvokePersistent(const Value* raised) const {
    if (persistent_.empty()) return;
    // A called method may change this list, which would invalidate iterators into persistent_.
    auto snapshot = persistent_;
    for (const PersistentCall& call : snapshot) {
        Object* target = ResolveTarget(call, true);
        if (!target) continue;
        const MethodInfo* m = ResolveMethod(call, target->GetType(), ArgumentType());
        if (!m) {
            Log::Error("Event call {0}.{1} not found.", target->DisplayName(), call.method);
            continue;
        }
        bool ok = false;
        bool returned = GuardedCall(target, call.method, [&] {
            switch (call.mode) {
                case PersistentCall::Mode::Void:
                    ok = m->invoke(target, {}, nullptr);
                    break;
                case PersistentCall::Mode::Fixed:
                    ok = m->invoke(target, std::span<const Value>(&call.argument, 1), nullptr);
                    break;
                case PersistentCall::Mode::Dynamic:
                    // Without a raised value ok stays false, and the call is reported below as a
                    // misfit.
                    ok = raised && m->invoke(target, std::span<const Value>(raised, 1), nullptr);
                    break;
            }
        });
        // A call that threw has already been logged by GuardedCall, so only one that returned
        // normally is reported here.
        if (returned && !ok)
            Log::Error("Event call {0}.{1}: argument does not fit.", target->DisplayName(), call.method);
    }
}

}  // namespace platform
