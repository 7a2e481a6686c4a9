/*
 * Scales the stat modifiers that an object's damage components carry by a multiplier taken from
 * the player's level. `Awake` collects the damagers and keeps each one's enter and exit modifier
 * in its unscaled form; `ApplyScaledDamage` later computes the multiplier and writes scaled
 * versions back. Modifiers are reached by member name through reflection, and the numbers inside
 * them are found by walking the record. Each apply starts from the kept originals, so repeated
 * calls do not compound. This holds only if the caches are filled before the first scaled write.
 */
#include "Scripts/LevelSystem/LevelScaledDamageLink.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "Platform/Brakken/AttackTrigger.h"
#include "Platform/Brakken/Damager.h"
#include "Platform/Core/Maths.h"
#include "Platform/Json/Json.h"

using namespace platform;

namespace {

uint64_t KeyOf(const Component* c) {
    return RefRemap::Key(c->handle());
}

void* InstanceOf(Component* c) {
    return static_cast<void*>(c);
}

bool IsAmountType(const TypeInfo* t) {
    return t->kind == TypeKind::Float || t->kind == TypeKind::Int;
}

// A float or int member of a record that can be read and written, by name: a property first,
// then a field.
std::optional<LevelScaledDamageLink::Amount> FindAmount(const BoxedValue& b, std::string_view name) {
    LevelScaledDamageLink::Amount a;
    // The amount shares ownership of the record, so that `instance` stays valid for as long as the
    // amount is kept.
    a.holder = b.data;
    a.instance = b.data.get();
    constexpr uint32_t kAny = kInstance | kAnyAccess;
    const TypeInfo* type = nullptr;
    Value v;
    if (const PropertyInfo* p = b.type->FindProperty(name, kAny);
        p && p->CanRead() && p->CanWrite() && IsAmountType(p->type)) {
        a.property = p;
        type = p->type;
        v = p->get(a.instance);
    } else if (const FieldInfo* f = b.type->FindField(name, kAny);
               f && f->get && f->set && IsAmountType(f->type)) {
        a.field = f;
        type = f->type;
        v = f->get(a.instance);
    } else {
        return std::nullopt;
    }
    a.isInt = type->kind == TypeKind::Int;
    // Both forms are stored; `isInt` decides which one `WriteScaled` starts from.
    a.original = v.AsFloat();
    a.originalInt = v.AsInt();
    return a;
}

// Collects the scalable numbers below a value, depth first. A record that yields a range or a
// single amount ends its branch there; only one that yields neither has its fields searched. Lists
// count as a level of depth as well.
void Walk(const Value& obj, int depth, std::unordered_set<const void*>& visited,
          std::vector<LevelScaledDamageLink::Amount>& out) {
    if (depth > LevelScaledDamageLink::kMaxWalkDepth) return;
    if (obj.kind() == Value::Kind::List) {
        for (const Value& e : obj.AsList()) Walk(e, depth + 1, visited, out);
        return;
    }
    // Numbers, strings and engine objects are never entered.
    if (obj.kind() != Value::Kind::Record) return;
    const BoxedValue& b = obj.AsRecord();
    // Marking records by address ends cycles and keeps a record reached by two paths from being
    // listed twice.
    if (!b.data || !b.type || !visited.insert(b.data.get()).second) return;

    static constexpr std::pair<const char*, const char*> kRanges[] = {
        {"minValue", "maxValue"}, {"MinValue", "MaxValue"}, {"min", "max"}};
    // A range counts only when both ends are usable; a lone `min` is ignored and the next pair is
    // tried. The range goes before single amounts, so a record with `min`, `max` and `Value`
    // yields just the first two.
    for (const auto& [lo, hi] : kRanges) {
        auto a = FindAmount(b, lo);
        auto c = a ? FindAmount(b, hi) : std::nullopt;
        if (a && c) {
            out.push_back(std::move(*a));
            out.push_back(std::move(*c));
            return;
        }
    }
    static constexpr const char* kAmounts[] = {"Value", "value", "Amount", "amount", "StatValue", "m_Value"};
    // The first usable name wins, so the order of the list matters: a record with both `Value` and
    // `amount` yields only `Value`.
    for (const char* name : kAmounts) {
        if (auto a = FindAmount(b, name)) {
            out.push_back(std::move(*a));
            return;
        }
    }
    for (const FieldInfo* f : b.type->InstanceFields(kAnyAccess)) {
        if (!f->get || f->type->IsPrimitive()) continue;
        Walk(f->get(b.data.get()), depth + 1, visited, out);
    }
}

}  // namespace

std::vector<LevelScaledDamageLink::Amount> LevelScaledDamageLink::CollectAmounts(const Value& record) {
    std::vector<Amount> out;
    std::unordered_set<const void*> visited;
    Walk(record, 0, visited, out);
    return out;
}

// Works from the amounts as collected, not from what the record holds now. A float of 10 becomes
// 15 at 1.5, and 15 again on a second call; an int of 7 at 1.2 gives 8.4 and is rounded to 8.
void LevelScaledDamageLink::WriteScaled(const std::vector<Amount>& amounts, float mult) {
    for (const Amount& a : amounts) {
        Value v = a.isInt ? Value(RoundToInt(static_cast<double>(static_cast<float>(a.originalInt) * mult)))
                          : Value(a.original * mult);
        if (a.property)
            a.property->set(a.instance, v);
        else if (a.field)
            a.field->set(a.instance, v);
    }
}

// Tries to make an independent copy: value types through their clone function, serializable types
// by a round trip through JSON, which carries over only what the JSON form holds. On failure it
// returns `src` itself with `copied` false, and the caller must then treat the record as shared.
Value LevelScaledDamageLink::DeepCloneIfPossible(const Value& src, bool* copied) {
    if (copied) *copied = false;
    if (src.kind() != Value::Kind::Record) return src;
    const BoxedValue& b = src.AsRecord();
    if (!b.data || !b.type) return src;
    if (b.type->IsValueType()) {
        if (!b.type->cloneRecord) return src;
        if (copied) *copied = true;
        return Value::Box(b.type, b.type->cloneRecord(b.data.get()));
    }
    if (b.type->IsSerializable() && b.type->createRecord) {
        Result<std::string> text = Json::Write(b.type, b.data.get());
        if (!text.ok()) return src;
        std::shared_ptr<void> copy = b.type->createRecord();
        if (!copy || !Json::Read(*text, b.type, copy.get())) return src;
        if (copied) *copied = true;
        return Value::Box(b.type, std::move(copy));
    }
    return src;
}

void LevelScaledDamageLink::Awake() {
    if (!playerLevelSystem) playerLevelSystem = PlayerLevelSystem::Instance();
    // The damagers must be listed first, because the modifier caches are filled from that list.
    CacheDamagers();
    CacheOriginalModifiers();
}

void LevelScaledDamageLink::OnEnable() {
    if (applyOnEnable) ApplyScaledDamage();
}

void LevelScaledDamageLink::CacheDamagers() {
    _damagers.clear();
    const std::string& damagerName = TypeOf<brakken::Damager>()->name;
    const std::string& triggerName = TypeOf<brakken::AttackTrigger>()->name;
    for (Component* c : sceneObject()->GetComponentsInChildren<Component>(true)) {
        const TypeInfo* t = c->GetType();
        // Types are matched by name. For a damager the direct base counts too, but not a more
        // distant one; an attack trigger must match by its own type.
        if (t->name == damagerName || (t->base && t->base->name == damagerName) || t->name == triggerName)
            _damagers.emplace_back(c);
    }
}

void LevelScaledDamageLink::CacheModifier(Component* damager, const char* member, ModifierCache& cache) {
    Value read = ReadMemberValue(damager, member);
    // A component without this member gets no cache entry, and applying then passes it over.
    if (read.IsNone()) return;
    KeptModifier kept;
    kept.record = DeepCloneIfPossible(read, &kept.copied);
    // Without a copy the damager's own record is scaled where it is; keep its amounts as read now.
    if (!kept.copied) kept.amounts = CollectAmounts(kept.record);
    cache[KeyOf(damager)] = std::move(kept);
}

// What is read here becomes the base for every later apply. Running it after a scaled write would
// take the scaled numbers as originals.
void LevelScaledDamageLink::CacheOriginalModifiers() {
    _cachedEnterModifier.clear();
    _cachedExitModifier.clear();
    for (const Ref<Component>& d : _damagers) {
        Component* c = d.get();
        if (!c) continue;
        CacheModifier(c, "statModifier", _cachedEnterModifier);
        CacheModifier(c, "EnemyStatExit", _cachedExitModifier);
    }
}

float LevelScaledDamageLink::Multiplier() const {
    const PlayerLevelSystem* ls = playerLevelSystem.get();
    const int level = ls ? ls->Level() : 1;
    // Growth is linear from level 1: with 0.1 per level, level 6 gives 1 + 0.1 * 5 = 1.5. A
    // missing level system counts as level 1, and the limits apply even there.
    float m = 1.0f + damageMultiplierPerLevel * static_cast<float>(std::max(1, level) - 1);
    if (m < minMultiplier)
        m = minMultiplier;
    else if (m > maxMultiplier)
        m = maxMultiplier;
    return m;
}

void LevelScaledDamageLink::ApplyScaledDamage() {
    const float m = Multiplier();
    // The loop runs over a copy, so a setter that changes `_damagers` during a write cannot
    // invalidate the iteration.
    const std::vector<Ref<Component>> damagers = _damagers;
    for (const Ref<Component>& d : damagers) {
        Component* c = d.get();
        // Damagers destroyed since the caching leave an empty reference and are skipped.
        if (!c) continue;
        if (auto it = _cachedEnterModifier.find(KeyOf(c)); it != _cachedEnterModifier.end())
            TryAssignScaledModifier(c, "statModifier", it->second, m);
        if (auto it = _cachedExitModifier.find(KeyOf(c)); it != _cachedExitModifier.end())
            TryAssignScaledModifier(c, "EnemyStatExit", it->second, m);
    }
}

void LevelScaledDamageLink::TryAssignScaledModifier(Component* damager, const char* memberName,
                                                    const KeptModifier& kept, float mult) {
    if (kept.record.IsNone()) return;
    if (kept.copied) {
        // The kept record is cloned again so that scaling touches only the new copy and the
        // original numbers survive for the next apply.
        Value copy = DeepCloneIfPossible(kept.record);
        WriteScaled(CollectAmounts(copy), mult);
        WriteMemberValue(damager, memberName, copy);
    } else {
        // Here the kept record is itself overwritten, so the originals come from `kept.amounts`;
        // collecting them again would pick up numbers already scaled.
        WriteScaled(kept.amounts, mult);
        WriteMemberValue(damager, memberName, kept.record);
    }
}

// A readable field goes before a property of the same name. A member that is neither gives an
// empty value, which `CacheModifier` takes as absent.
Value LevelScaledDamageLink::ReadMemberValue(Component* c, const char* memberName) {
    const TypeInfo* t = c->GetType();
    if (const FieldInfo* f = t->FindField(memberName, kInstance | kAnyAccess); f && f->get)
        return f->get(InstanceOf(c));
    if (const PropertyInfo* p = t->FindProperty(memberName, kInstance | kAnyAccess); p && p->CanRead())
        return p->get(InstanceOf(c));
    return Value();
}

void LevelScaledDamageLink::WriteMemberValue(Component* c, const char* memberName, const Value& value) {
    const TypeInfo* t = c->GetType();
    if (const FieldInfo* f = t->FindField(memberName, kInstance | kAnyAccess)) {
        // A field found by name settles the matter: if it has no setter nothing is written, and no
        // property is tried.
        if (f->set) f->set(InstanceOf(c), value);
        return;
    }
    if (const PropertyInfo* p = t->FindProperty(memberName, kInstance | kAnyAccess); p && p->CanWrite())
        p->set(InstanceOf(c), value);
}

void LevelScaledDamageLink::Reflect(TypeBuilder<LevelScaledDamageLink>& b) {
    using T = LevelScaledDamageLink;
    // The modifier caches are not registered here; `Awake` builds them anew from the damagers.
    b.Field("playerLevelSystem", &T::playerLevelSystem)
        .Field("damageMultiplierPerLevel", &T::damageMultiplierPerLevel)
        .Field("minMultiplier", &T::minMultiplier)
        .Field("maxMultiplier", &T::maxMultiplier)
        .Field("applyOnEnable", &T::applyOnEnable)
        .PrivateField("_damagers", &T::_damagers)
        .Property("Multiplier", &T::Multiplier)
        .Method("ApplyScaledDamage", &T::ApplyScaledDamage);
}

PLATFORM_REGISTER_TYPE(LevelScaledDamageLink, "LevelScaledDamageLink")
