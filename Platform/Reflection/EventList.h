// `EventList<>` / `EventList<T>`: designer-facing event lists.
//
// Persistent calls come from scene data: a target (an engine object, or the name of a singleton
// type whose live static `Instance` receives the call), a method name, and either no argument, a
// fixed argument, or the raised value (a dynamic call). They are called through reflection.
// Runtime listeners are added in code; `RemoveAllListeners` removes only those.
//
// `Invoke` takes a snapshot: persistent calls in data order, then runtime listeners in the order
// they were added; one added during a raise runs from the next. Destroyed targets are skipped;
// disabled, inactive and unwoken targets are called. A singleton target without a live instance is
// skipped with a warning. What a call or listener throws is logged and the next one runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/GuardedCall.h"
#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

struct PersistentCall {
    enum class Mode { Void, Fixed, Dynamic };
    ObjectHandle target;        // an engine object, or empty with `singletonType`
    std::string singletonType;  // type name whose static "Instance" is the target
    std::string method;
    Mode mode = Mode::Void;
    Value argument;  // Mode::Fixed
};

class EventListBase {
public:
    virtual ~EventListBase() = default;
    virtual const TypeInfo* ArgumentType() const = 0;  // Void for EventList<>

    void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
    size_t GetPersistentEventCount() const { return persistent_.size(); }
    void ClearPersistentCalls() { persistent_.clear(); }
    void RemapTargets(const RefRemap& remap);

    // The object a call goes to now (its target, or the singleton's live instance), or null.
    static Object* ResolveTarget(const PersistentCall& call, bool warn);
    // The method a call names on `target` for an event raising `argType` (Void: none).
    static const MethodInfo* ResolveMethod(const PersistentCall& call, const TypeInfo* targetType,
                                           const TypeInfo* argType);

protected:
    void InvokePersistent(const Value* raised) const;
    std::vector<PersistentCall> persistent_;
};

namespace detail {
// Runtime listeners of an event list, in the order they were added; raises call a snapshot.
template <class Function>
class RuntimeListeners : public EventListBase {
public:
    int AddListener(Function fn) {
        listeners_.push_back({next_, std::make_shared<Function>(std::move(fn))});
        return next_++;
    }
    void RemoveListener(int token) {
        std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

protected:
    std::vector<std::pair<int, std::shared_ptr<Function>>> listeners_;

private:
    int next_ = 1;
};
}  // namespace detail

template <class T = void>
class EventList : public detail::RuntimeListeners<std::function<void(const T&)>> {
public:
    using EventListArgument = T;
    using Function = std::function<void(const T&)>;
    const TypeInfo* ArgumentType() const override { return TypeOf<T>(); }

    void Invoke(const T& arg) const {
        auto snapshot = this->listeners_;
        if constexpr (HasValueTraits<T>) {
            Value v = ValueTraits<T>::To(arg);
            this->InvokePersistent(&v);
        } else {
            this->InvokePersistent(nullptr);
        }
        for (auto& l : snapshot) GuardedCall(nullptr, "an event listener", [&] { (*l.second)(arg); });
    }
};

template <>
class EventList<void> : public detail::RuntimeListeners<std::function<void()>> {
public:
    using EventListArgument = void;
    using Function = std::function<void()>;
    const TypeInfo* ArgumentType() const override { return TypeOf<void>(); }

    void Invoke() const {
        auto snapshot = listeners_;
        InvokePersistent(nullptr);
        for (auto& l : snapshot) GuardedCall(nullptr, "an event listener", [&] { (*l.second)(); });
    }
};

}  // namespace platform
