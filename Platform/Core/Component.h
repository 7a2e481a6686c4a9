// `Component`: a piece of behaviour on exactly one `SceneObject`. `Behaviour` adds the designer's
// `enabled` switch; renderers, colliders, audio sources and every game component derive from it.
//
// Lifecycle (called by the `World`, never by game code):
//   Awake      once, when its object is first active in hierarchy (disabled behaviours wake too)
//   OnEnable   right after Awake, and whenever it becomes enabled-and-active again
//   Start      once, at step 3 of the first frame in which it is enabled and active
//   Update / LateUpdate   every frame while enabled, active and started (also at time scale 0)
//   OnDisable  when it stops being enabled-and-active, only if OnEnable ran
//   OnDestroy  when destroyed, only if it woke
// A component whose object is destroyed during its own Awake gets no Start or Update, and later
// components of that object do not wake.
//
// Routines started here are owned by this component: they stop when it is destroyed or its object
// stops being active in hierarchy; disabling the component alone does not stop them. Delayed calls
// by method name run while the component is disabled or inactive, and die with it.
//
// Declaring a component:
//     class SceneLoader : public platform::Behaviour {
//         PLATFORM_OBJECT(SceneLoader, platform::Behaviour)
//     public: ...
//     };
// and in its .cpp: `PLATFORM_REGISTER_TYPE(SceneLoader, "SceneLoader")` plus the `Reflect` body
// (Reflection/Reflected.h; plain records use `PLATFORM_RECORD` from there without this header).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Core/LifeState.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Ref.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Time/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class World;
class Collider;
class Component;
class Lifecycle;

// Callbacks a component type overrides; the world keeps per-frame lists from these.
enum CallbackBits : uint32_t {
    kCallbackUpdate = 1u << 0,
    kCallbackLateUpdate = 1u << 1,
    kCallbackTriggers = 1u << 2,
};

namespace detail {
// The callbacks overridden below `Component`: each member pointer names the class that declares it.
template <class U, class L, class E, class S, class X>
constexpr uint32_t CallbackMask(void (U::*)(), void (L::*)(), void (E::*)(Collider*), void (S::*)(Collider*),
                                void (X::*)(Collider*)) {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<U, Component>) m |= kCallbackUpdate;
    if constexpr (!std::is_same_v<L, Component>) m |= kCallbackLateUpdate;
    if constexpr (!std::is_same_v<E, Component> || !std::is_same_v<S, Component> ||
                  !std::is_same_v<X, Component>)
        m |= kCallbackTriggers;
    return m;
}
}  // namespace detail

// `EngineCallbacks` tells the registration which of the frame's callbacks the class overrides (or
// inherits from a class that does), from the class that declares each one.
#define PLATFORM_OBJECT(Class, BaseClass)                                                                   \
public:                                                                                                     \
    using Super = BaseClass;                                                                                \
    const ::platform::TypeInfo* GetType() const override {                                                  \
        return ::platform::TypeOf<Class>();                                                                 \
    }                                                                                                       \
    static void Reflect(::platform::TypeBuilder<Class>& b);                                                 \
    static uint32_t EngineCallbacks() {                                                                     \
        return ::platform::detail::CallbackMask(&Class::Update, &Class::LateUpdate, &Class::OnTriggerEnter, \
                                                &Class::OnTriggerStay, &Class::OnTriggerExit);              \
    }

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;
    World* world() const;
    // The object's name.
    const std::string& name() const;
    std::string DisplayName() const override;
    bool CompareTag(std::string_view tag) const;

    // Enabled flag (always true for kinds without a switch, such as Transform).
    bool enabled() const { return enabled_; }
    bool isActiveAndEnabled() const { return life_.IsEnabledAndActive(); }
    bool isAwake() const { return life_.IsAwake(); }
    bool isStarted() const { return life_.IsStarted(); }
    // Marked for destruction (still present until the end of the frame).
    bool isDestroying() const { return life_.IsMarked(); }
    // Where it stands in its life (LifeState.h); only the engine changes it.
    const LifeState& life() const { return life_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines (architecture of waits: Time/Routine.h).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls by method name (a public or private method without parameters), game time.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    static void Reflect(TypeBuilder<Component>& b);
    const TypeInfo* GetType() const override;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

    void SetEnabledInternal(bool value);
    // Kinds whose enabled flag is fixed (Transform) say false.
    virtual bool HasEnabledSwitch() const { return true; }

private:
    // The engine reaches a component through `Lifecycle` alone.
    friend class Lifecycle;

    // Kept small: the frame loop reads the life state next to the virtual call, one component after
    // another, so a component with a few fields of its own fits one cache line.
    SceneObject* owner_ = nullptr;
    uint64_t sequence_ = 0;  // creation order, the tie-break within an object
    uint32_t typeSlot_ = 0;  // position in the world's list of components of its type
    uint8_t callbacks_ = 0;  // CallbackBits of its type
    bool enabled_ = true;
    LifeState life_;
};

class Behaviour : public Component {
    PLATFORM_OBJECT(Behaviour, Component)
public:
    void SetEnabled(bool value) { SetEnabledInternal(value); }
    // Property-style alias for designer wiring ("enabled").
    bool GetEnabled() const { return enabled(); }
};

namespace detail {
// A type that states its own place among the engine's types (PLATFORM_OBJECT in its own body).
template <class T>
concept DeclaresOwnType = std::is_base_of_v<Object, T> && requires {
    typename T::Super;
} && std::is_same_v<decltype(&T::GetType), const TypeInfo* (T::*)() const>;
}  // namespace detail

// `o` as a `T`, or null when it is not one. For a type that declares itself, its TypeInfo's line of
// bases answers (a few pointer compares); a failed dynamic_cast compares type names as strings, base
// by base, and component lookups fail far more often than they succeed. Other types (interfaces a
// component also implements) take the dynamic_cast. Builds without NDEBUG check both answers agree,
// which holds as long as every `PLATFORM_OBJECT` names its class's direct declaring base.
template <class T>
T* ObjectCast(Object* o) {
    if constexpr (detail::DeclaresOwnType<T>) {
        if (!o) return nullptr;
        T* t = o->GetType()->IsSubclassOf(TypeOf<T>()) ? static_cast<T*>(o) : nullptr;
#ifndef NDEBUG
        PLATFORM_ASSERT(t == dynamic_cast<T*>(o),
                        "PLATFORM_OBJECT names a base its class does not derive from");
#endif
        return t;
    } else {
        return dynamic_cast<T*>(o);
    }
}

}  // namespace platform
