// `Action` (`std::function<void()>`) across reflection: a parameterless function, such as the
// completion callback of a clean-up request, travels as a boxed record of its own type, so that a
// method taking one can be called by name (the runner passes a function that logs its calls). An
// empty function is none, and none converts back to an empty function.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

using Action = std::function<void()>;

template <>
struct ValueTraits<Action> {
    static Value To(const Action& f) {
        if (!f) return Value();
        return Value::Box(TypeOf<Action>(), std::make_shared<Action>(f));
    }
    static bool From(const Value& v, Action& out) {
        if (v.IsNone()) {
            out = nullptr;
            return true;
        }
        if (v.kind() != Value::Kind::Record) return false;
        const BoxedValue& b = v.AsRecord();
        if (b.type != TypeOf<Action>() || !b.data) return false;
        out = *static_cast<const Action*>(b.data.get());
        return true;
    }
};

}  // namespace platform
