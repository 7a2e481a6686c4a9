/*
 * Records the enabled flags of the tracked components as a plain list and sets them again on
 * restore. The list carries no names: a flag belongs to the entry at the same position, so
 * reordering `tracked` between save and load moves flags to other components. Reading and
 * switching both go through `Switchable`.
 */
#include "Scripts/SaveSystem/SaveableComponentEnabled.h"

#include <algorithm>

using namespace platform;
using RPG::SaveSystem::StateText;

namespace {
// Renderers and colliders are behaviours in this engine; kinds without a switch are not.
Behaviour* Switchable(const Component* c) {
    // A component being destroyed counts as absent. The cast gives null for a component that is
    // not a `Behaviour`, which then reads as disabled and ignores switching.
    if (!c || c->isDestroying()) return nullptr;
    return dynamic_cast<Behaviour*>(const_cast<Component*>(c));
}
}  // namespace

bool SaveableComponentEnabled::GetEnabled(const Component* c) {
    const Behaviour* b = Switchable(c);
    return b && b->enabled();
}

void SaveableComponentEnabled::SetEnabled(Component* c, bool enabled) {
    if (Behaviour* b = Switchable(c)) b->SetEnabled(enabled);
}

Value SaveableComponentEnabled::CaptureState() {
    State s;
    // Null and switchless entries still push false, which keeps positions aligned: enabled, null,
    // enabled gives true, false, true.
    for (const Entry& e : tracked) s.enabled.push_back(GetEnabled(e.component.get()));
    return RPG::SaveSystem::SaveStateRecord(s);
}

bool SaveableComponentEnabled::RestoreState(const Value& state) {
    if (state.IsNone()) return true;
    const std::string text =
        state.kind() == Value::Kind::String ? state.AsString() : StateText(state).value_or({});
    if (text.empty()) return true;
    // Flags are applied up to the end of the shorter list. With three entries and two flags the
    // third component keeps its state, and surplus flags are dropped.
    State s;
    if (!FromJson(text, s)) return false;
    // Switching runs game callbacks, which may edit the list: index it afresh each time.
    for (size_t i = 0; i < tracked.size() && i < s.enabled.size(); ++i)
        SetEnabled(tracked[i].component.get(), s.enabled[i]);
    RefreshDebug();
    return true;
}

void SaveableComponentEnabled::RefreshDebug() {
    // `type` and `current` are copies for display: capture reads the components themselves, so
    // stale values here do not reach the save.
    for (Entry& e : tracked) {
        const Component* c = e.component.get();
        e.type = c && !c->isDestroying() ? c->GetType()->name : "None";
        e.current = GetEnabled(c);
    }
}

void SaveableComponentEnabled::Entry::Reflect(TypeBuilder<Entry>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("component", &Entry::component)
        .Field("type", &Entry::type)
        .Field("current", &Entry::current);
}

void SaveableComponentEnabled::State::Reflect(TypeBuilder<State>& b) {
    b.Serializable().Field("enabled", &State::enabled);
}

void SaveableComponentEnabled::Reflect(TypeBuilder<SaveableComponentEnabled>& b) {
    b.Field("tracked", &SaveableComponentEnabled::tracked)
        .Method("RefreshDebug", &SaveableComponentEnabled::RefreshDebug);
}

PLATFORM_REGISTER_TYPE(SaveableComponentEnabled::Entry, "SaveableComponentEnabled.Entry")
PLATFORM_REGISTER_TYPE(SaveableComponentEnabled::State, "SaveableComponentEnabled.State")
PLATFORM_REGISTER_TYPE(SaveableComponentEnabled, "SaveableComponentEnabled")
