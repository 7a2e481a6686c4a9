// `Callback<Args...>`: code-to-code notifications (`EnemyHealth::Died`, a settings change).
//
// Listeners are added by identity (`Add(this, &SpawnZone::OnEnemyDied)`, removed the same way) or
// as a function with a token. `Raise` calls a snapshot of the listeners taken when it starts, in
// the order they were added: a listener added during a raise runs from the next raise, one removed
// during a raise still runs in this one (so a listener may remove itself). A listener whose object
// is an engine object that has been destroyed is skipped. A listener that throws is reported (its
// object and "callback listener") and the others still run.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "Platform/Core/GuardedCall.h"
#include "Platform/Core/Object.h"

namespace platform {

template <class... Args>
class Callback {
public:
    using Function = std::function<void(Args...)>;

    template <class C>
    int Add(C* obj, void (C::*method)(Args...)) {
        auto l = std::make_shared<Listener>();
        l->token = next_++;
        l->identity = obj;
        std::memcpy(l->method, &method, std::min(sizeof method, sizeof l->method));
        if constexpr (std::is_base_of_v<Object, C>) l->owner = static_cast<const Object*>(obj)->handle();
        l->fn = [obj, method](Args... a) { (obj->*method)(a...); };
        listeners_.push_back(std::move(l));
        return listeners_.back()->token;
    }
    template <class C>
    void Remove(C* obj, void (C::*method)(Args...)) {
        unsigned char key[sizeof listeners_[0]->method] = {};
        std::memcpy(key, &method, std::min(sizeof method, sizeof key));
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if ((*it)->identity == obj && std::memcmp((*it)->method, key, sizeof key) == 0) {
                listeners_.erase(it);
                return;
            }
        }
    }
    int Add(Function fn) {
        auto l = std::make_shared<Listener>();
        l->token = next_++;
        l->fn = std::move(fn);
        listeners_.push_back(std::move(l));
        return listeners_.back()->token;
    }
    void Remove(int token) {
        std::erase_if(listeners_, [token](const auto& l) { return l->token == token; });
    }
    void Clear() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

    void Raise(Args... args) const {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (const auto& l : snapshot) {
            const Object* owner = l->owner ? Object::Resolve(l->owner) : nullptr;
            if (l->owner && !owner) continue;
            GuardedCall(owner, "callback listener", [&] { l->fn(args...); });
        }
    }

private:
    struct Listener {
        int token = 0;
        const void* identity = nullptr;
        unsigned char method[16] = {};
        ObjectHandle owner;
        Function fn;
    };
    std::vector<std::shared_ptr<Listener>> listeners_;
    int next_ = 1;
};

}  // namespace platform
