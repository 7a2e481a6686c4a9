/*
 * Applies level bonuses to a stat whose members are found by name at run time. The two Try methods
 * look the stat up and pass it on as type plus address; the base value is then fetched from the
 * cache, or read from the stat on first use, and the bonus is added to it. The low-level readers
 * and writers report whether a member was found, which lets callers walk down a list of candidate
 * names until one fits.
 */
#include "Scripts/LevelSystem/StatMemberAccess.h"

#include <cctype>
#include <cmath>

#include "Platform/Core/Maths.h"
#include "Platform/Core/Object.h"
#include "Platform/Reflection/TypeBuilder.h"

using namespace platform;

namespace {

bool IsFloatOrInt(const TypeInfo* t) {
    return t == BuiltinType(TypeKind::Float) || t == BuiltinType(TypeKind::Int);
}
bool IsInt(const TypeInfo* t) {
    return t == BuiltinType(TypeKind::Int);
}
bool IsFloat(const TypeInfo* t) {
    return t == BuiltinType(TypeKind::Float);
}

// The value converted to what an int or float member takes; nothing for NaN into an int.
std::optional<Value> Converted(const TypeInfo* t, float value) {
    if (IsInt(t)) {
        if (std::isnan(value)) return std::nullopt;
        return Value(RoundToInt(static_cast<double>(value)));
    }
    return Value(value);
}

// An object is viewed through its runtime type and a record through its boxed data. A null object
// or any other kind gives an empty result, which tests false.
ReflectedObject FromValue(const Value& v) {
    if (v.kind() == Value::Kind::Object) {
        if (Object* o = v.AsObject()) return {o->GetType(), o};
        return {};
    }
    if (v.kind() == Value::Kind::Record) {
        const BoxedValue& b = v.AsRecord();
        return {b.type, b.data.get()};
    }
    return {};
}

}  // namespace

// An empty string counts as blank too. The cast matters because isspace is undefined for negative
// char values.
bool StatMemberAccess::IsBlank(const std::string& s) {
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// A public property wins over a field. A property that is not a number or cannot be read does not
// end the search: a field of the same name is tried next, and that one may be private.
std::optional<float> StatMemberAccess::ReadFloatMember(ReflectedObject obj, std::string_view name) {
    if (!obj) return std::nullopt;
    if (const PropertyInfo* p = obj.type->FindProperty(name, kPublic | kAnyBinding);
        p && IsFloatOrInt(p->type) && p->CanRead())
        return p->get(obj.instance).AsFloat();
    if (const FieldInfo* f = obj.type->FindField(name, kInstance | kAnyAccess);
        f && IsFloatOrInt(f->type) && f->get)
        return f->get(obj.instance).AsFloat();
    return std::nullopt;
}

// Looks one step deeper than ReadFloatMember: the named field holds an object or record, and the
// number is that one's public "Value".
std::optional<float> StatMemberAccess::ReadNestedFloatReferenceValue(ReflectedObject obj,
                                                                     std::string_view name) {
    if (!obj) return std::nullopt;
    const FieldInfo* f = obj.type->FindField(name, kInstance | kAnyAccess);
    if (!f || !f->get) return std::nullopt;
    ReflectedObject held = FromValue(f->get(obj.instance));
    if (!held) return std::nullopt;
    if (const PropertyInfo* p = held.type->FindProperty("Value", kPublic | kAnyBinding);
        p && IsFloatOrInt(p->type) && p->CanRead())
        return p->get(held.instance).AsFloat();
    if (const FieldInfo* v = held.type->FindField("Value", kPublic | kAnyBinding);
        v && IsFloatOrInt(v->type) && v->get)
        return v->get(held.instance).AsFloat();
    return std::nullopt;
}

// Prefers a float overload to an int one. True means that the method exists, even when a NaN
// argument for an int parameter kept it from being called.
bool StatMemberAccess::TryInvoke(ReflectedObject obj, std::string_view method, float arg) {
    if (!obj) return false;
    const TypeInfo* floatParam[] = {BuiltinType(TypeKind::Float)};
    const TypeInfo* intParam[] = {BuiltinType(TypeKind::Int)};
    const MethodInfo* m = obj.type->FindMethod(method, floatParam, kPublic | kAnyBinding);
    if (!m) m = obj.type->FindMethod(method, intParam, kPublic | kAnyBinding);
    if (!m) return false;
    std::optional<Value> v = Converted(m->parameters[0], arg);
    if (v) m->invoke(obj.instance, std::span<const Value>(&*v, 1), nullptr);
    return true;
}

// Unlike reading, writing reaches public fields only. A writable property of a non-numeric type
// falls through to the field of the same name.
bool StatMemberAccess::WriteFloatMember(ReflectedObject obj, std::string_view name, float value) {
    if (!obj) return false;
    if (const PropertyInfo* p = obj.type->FindProperty(name, kPublic | kAnyBinding); p && p->CanWrite()) {
        if (IsInt(p->type) || IsFloat(p->type)) {
            if (std::optional<Value> v = Converted(p->type, value)) p->set(obj.instance, *v);
            return true;
        }
    }
    if (const FieldInfo* f = obj.type->FindField(name, kPublic | kAnyBinding); f) {
        if (!(IsInt(f->type) || IsFloat(f->type)) || !f->set) return false;
        if (std::optional<Value> v = Converted(f->type, value)) f->set(obj.instance, *v);
        return true;
    }
    return false;
}

// Setter methods come before plain members, so a stat's own setter logic runs where it has one.
// The first candidate found ends the search.
void StatMemberAccess::SetStatMax(ReflectedObject stat, float max) {
    if (TryInvoke(stat, "SetMaxValue", max) || TryInvoke(stat, "SetMax", max)) return;
    for (const char* n : {"MaxValue", "maxValue", "Max", "max"})
        if (WriteFloatMember(stat, n, max)) return;
}

void StatMemberAccess::SetStatValue(ReflectedObject stat, float value) {
    if (TryInvoke(stat, "SetValue", value) || TryInvoke(stat, "SetCurrentValue", value)) return;
    for (const char* n : {"Value", "value", "CurrentValue", "currentValue"})
        if (WriteFloatMember(stat, n, value)) return;
}

// The stat is read only on a cache miss, and the fallback of 100 is cached like a real reading.
// The key is all that tells stats apart, so two different stats passed under one key would share
// the first one's base.
float StatMemberAccess::GetOrCacheBaseMax(ReflectedObject stat, const std::string& key) {
    if (auto it = baseMaxCache_.find(key); it != baseMaxCache_.end()) return it->second;
    float base = 100.0f;
    for (const char* n : {"MaxValue", "maxValue", "Max", "max"})
        if (std::optional<float> v = ReadFloatMember(stat, n)) {
            base = *v;
            break;
        }
    baseMaxCache_.emplace(key, base);
    return base;
}

// DefaultRegenRate is preferred, then the number inside RegenRate; with neither, the base is 0 and
// the bonus alone makes the rate.
float StatMemberAccess::GetOrCacheBaseRegen(ReflectedObject stat, const std::string& key) {
    if (auto it = baseRegenCache_.find(key); it != baseRegenCache_.end()) return it->second;
    float base = 0.0f;
    if (std::optional<float> v = ReadFloatMember(stat, "DefaultRegenRate"))
        base = *v;
    else if (std::optional<float> n = ReadNestedFloatReferenceValue(stat, "RegenRate"))
        base = *n;
    baseRegenCache_.emplace(key, base);
    return base;
}

void StatMemberAccess::IncreaseMax(ReflectedObject stat, const std::string& key, float bonus, bool refill) {
    // The base must be fetched before the maximum is written, or the first call would cache an
    // already raised value. From base 100, a bonus of 12 gives 112 and a later bonus of 24 gives
    // 124, not 136.
    float base = GetOrCacheBaseMax(stat, key);
    float newMax = base + bonus;
    if (newMax < 1.0f) newMax = 1.0f;
    SetStatMax(stat, newMax);
    // The maximum is raised first so that a stat which limits its value to its maximum can accept
    // the refill.
    if (refill) SetStatValue(stat, newMax);
}

float StatMemberAccess::RegenRate(ReflectedObject stat, const std::string& key, float bonus) {
    float rate = GetOrCacheBaseRegen(stat, key) + bonus;
    return rate < 0.0f ? 0.0f : rate;
}

void StatMemberAccess::TryIncreaseStatMax(brakken::Stats* s, const std::string& statName, float bonus,
                                          bool refill) {
    if (!s || IsBlank(statName)) return;
    auto stat = s->GetStat(statName);
    if (!stat) return;
    IncreaseMax({TypeOf<brakken::Stat>(), stat.get()}, statName, bonus, refill);
}

void StatMemberAccess::TrySetStatRegenRate(brakken::Stats* s, const std::string& statName, float bonusRegen,
                                           bool enableRegen) {
    if (!s || IsBlank(statName)) return;
    auto stat = s->GetStat(statName);
    if (!stat) return;
    // Only the base rate is read by name; the result goes in through the stat's typed setter.
    stat->SetRegenRate(RegenRate({TypeOf<brakken::Stat>(), stat.get()}, statName, bonusRegen));
    // Passing false leaves regeneration as it is and does not switch it off.
    if (enableRegen) stat->SetRegeneration(true);
}
