/*
 * Answers a component's questions through its owner and hands its routines, delayed calls and
 * enabled switch on to the owner's world. Without an owner or a world, questions get null, empty
 * or false answers and requests are dropped, except that the enabled flag is still stored. Calls
 * that start something or flip the switch assert that the component is not released; calls that
 * stop or ask do not.
 */
#include "Platform/Core/Component.h"

#include "Platform/Core/Assert.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"

namespace platform {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}
World* Component::world() const {
    return owner_ ? owner_->world() : nullptr;
}

const std::string& Component::name() const {
    // Shared by ownerless components, because the return type is a reference and needs a string
    // that outlives the call.
    static const std::string none;
    return owner_ ? owner_->name() : none;
}

std::string Component::DisplayName() const {
    return name();
}

bool Component::CompareTag(std::string_view tag) const {
    return owner_ && owner_->CompareTag(tag);
}

void Component::SetEnabledInternal(bool value) {
    PLATFORM_ASSERT(!Released(), "SetEnabled on a destroyed component");
    if (!HasEnabledSwitch()) return;
    // Without a world no callback runs: the flag is just stored, and `Lifecycle::Wake` reads it
    // when it decides on OnEnable.
    if (owner_ && owner_->world())
        owner_->world()->SetEnabled(this, value);
    else
        enabled_ = value;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    PLATFORM_ASSERT(!Released(), "StartRoutine on a destroyed component");
    World* w = world();
    // The routine, taken by value, is dropped without being handed on, and the caller gets a
    // default handle.
    if (!w) return {};
    return w->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (World* w = world()) w->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (World* w = world()) w->StopAllRoutines(this);
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    PLATFORM_ASSERT(!Released(), "Invoke on a destroyed component");
    if (World* w = world()) w->AddInvoke(this, method, delaySeconds, 0, false);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatRate) {
    PLATFORM_ASSERT(!Released(), "InvokeRepeating on a destroyed component");
    if (World* w = world()) w->AddInvoke(this, method, delaySeconds, repeatRate, true);
}

void Component::CancelInvoke() {
    if (World* w = world()) w->CancelInvoke(this, {}, true);
}

void Component::CancelInvoke(std::string_view method) {
    if (World* w = world()) w->CancelInvoke(this, method, false);
}

bool Component::IsInvoking(std::string_view method) const {
    World* w = world();
    return w && w->IsInvoking(this, method, false);
}

bool Component::IsInvoking() const {
    World* w = world();
    return w && w->IsInvoking(this, {}, true);
}

void Component::Reflect(TypeBuilder<Component>& b) {
    // Reads through the virtual `DisplayName`, so a type that overrides it shows its own text
    // here.
    b.Property("name", &Component::DisplayName);
}

const TypeInfo* Component::GetType() const {
    return TypeOf<Component>();
}

void Behaviour::Reflect(TypeBuilder<Behaviour>& b) {
    b.Property("enabled", &Behaviour::GetEnabled, &Behaviour::SetEnabled)
        .Method("SetEnabled", &Behaviour::SetEnabled);
}

PLATFORM_REGISTER_TYPE(Component, "platform.Component")
PLATFORM_REGISTER_TYPE(Behaviour, "platform.Behaviour")

}  // namespace platform
