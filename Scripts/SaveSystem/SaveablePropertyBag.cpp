/*
 * Maps each list entry to a text and back through one reader and one writer, which both switch on
 * the entry's property type. Capture and the display refresh share the reader; restore uses the
 * writer and then refreshes the display. Entries and saved values are matched by index alone, so
 * reordering the designer's list changes which target an old save applies to.
 */
#include "Scripts/SaveSystem/SaveablePropertyBag.h"

#include <algorithm>
#include <cctype>

#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Scripts/SaveSystem/SaveableComponentEnabled.h"

using namespace platform;
using RPG::SaveSystem::StateText;

namespace {
// A component already being destroyed counts as absent, so it is neither read nor written.
bool Present(const Component* c) {
    return c && !c->isDestroying();
}

// The length test comes first and bounds the comparison: "TRUE" passes, "true " with a trailing
// space does not. The cast is needed because tolower is undefined for negative char values.
bool IsTrueText(const std::string& value) {
    static constexpr char kTrue[] = "true";
    return value.size() == 4 && std::equal(value.begin(), value.end(), kTrue, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}
}  // namespace

bool SaveablePropertyBag::GetComponentEnabled(const Component* c) {
    // SaveableComponentEnabled would handle a collider's flag, so colliders are filtered out
    // before it is asked. A null pointer fails the cast and goes on to GetEnabled, which gives
    // false for it.
    if (dynamic_cast<const Collider*>(c)) return false;
    return SaveableComponentEnabled::GetEnabled(c);
}

void SaveablePropertyBag::SetComponentEnabled(Component* c, bool enabled) {
    if (dynamic_cast<const Collider*>(c)) return;
    SaveableComponentEnabled::SetEnabled(c, enabled);
}

std::string SaveablePropertyBag::ReadValueAsString(const Entry& e) {
    const Component* c = e.target.get();
    if (!Present(c)) return "false";
    switch (e.type) {
        case PropertyType::ComponentEnabled:
            return GetComponentEnabled(c) ? "true" : "false";
        case PropertyType::RigidbodyUseGravity: {
            const auto* body = dynamic_cast<const Rigidbody*>(c);
            return body && body->useGravity() ? "true" : "false";
        }
    }
    // Reached when the stored type matches no case; the writer does nothing for such a value.
    return "false";
}

void SaveablePropertyBag::WriteValueFromString(const Entry& e, const std::string& value) {
    Component* c = e.target.get();
    if (!Present(c)) return;
    const bool flag = IsTrueText(value);
    switch (e.type) {
        case PropertyType::ComponentEnabled:
            SetComponentEnabled(c, flag);
            break;
        case PropertyType::RigidbodyUseGravity:
            if (auto* body = dynamic_cast<Rigidbody*>(c)) body->SetUseGravity(flag);
            break;
    }
}

Value SaveablePropertyBag::CaptureState() {
    State s;
    // Unset targets add their "false" as well, which keeps later values at the index of their
    // entry.
    for (const Entry& e : tracked) s.values.push_back(ReadValueAsString(e));
    return RPG::SaveSystem::SaveStateRecord(s);
}

bool SaveablePropertyBag::RestoreState(const Value& state) {
    if (state.IsNone()) return true;
    const std::string text =
        state.kind() == Value::Kind::String ? state.AsString() : StateText(state).value_or({});
    if (text.empty()) return true;
    State s;
    if (!FromJson(text, s)) return false;
    // Three entries with two saved values change the first two and leave the third as it is. Both
    // sizes are read again on each pass, so a list shortened by a callback ends the loop in time.
    for (size_t i = 0; i < tracked.size() && i < s.values.size(); ++i) {
        const Entry e = tracked[i];  // the write may run callbacks that edit the list
        WriteValueFromString(e, s.values[i]);
    }
    RefreshDebug();
    return true;
}

void SaveablePropertyBag::RefreshDebug() {
    for (Entry& e : tracked) {
        const Component* c = e.target.get();
        e.targetType = Present(c) ? c->GetType()->name : "None";
        // Read back from the target, so it shows what took effect: a collider shows "false" even
        // after a saved "true".
        e.current = ReadValueAsString(e);
    }
}

void SaveablePropertyBag::Entry::Reflect(TypeBuilder<Entry>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("type", &Entry::type)
        .Field("target", &Entry::target)
        .Field("targetType", &Entry::targetType)
        .Field("current", &Entry::current);
}

void SaveablePropertyBag::State::Reflect(TypeBuilder<State>& b) {
    b.Serializable().Field("values", &State::values);
}

void SaveablePropertyBag::Reflect(TypeBuilder<SaveablePropertyBag>& b) {
    // The numbers repeat those of the enum. A new property type needs a name here and a case in
    // both the reader and the writer.
    SetEnumNames<PropertyType>({{"ComponentEnabled", 0}, {"RigidbodyUseGravity", 1}});
    b.Field("tracked", &SaveablePropertyBag::tracked)
        .Method("RefreshDebug", &SaveablePropertyBag::RefreshDebug);
}

PLATFORM_REGISTER_TYPE(SaveablePropertyBag::Entry, "SaveablePropertyBag.Entry")
PLATFORM_REGISTER_TYPE(SaveablePropertyBag::State, "SaveablePropertyBag.State")
PLATFORM_REGISTER_TYPE(SaveablePropertyBag::PropertyType, "SaveablePropertyBag.PropertyType")
PLATFORM_REGISTER_TYPE(SaveablePropertyBag, "SaveablePropertyBag")
