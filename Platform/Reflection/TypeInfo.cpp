/*
 * Searches type descriptions: members by name along the base chain, registered types by full or
 * simple name, and six built-in types by kind. The member searches read the lists that a `Reflect`
 * body filled through `TypeBuilder`. The registry stores bare pointers and owns no `TypeInfo`, so
 * a registered one must stay alive as long as lookups happen. The GLM types are described here and
 * registered at static initialisation.
 */
#include "Platform/Reflection/TypeInfo.h"

#include <map>

#include "Platform/Core/Log.h"
#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

// Compares addresses, so it relies on each type having a single `TypeInfo`. A null `other` gives
// false, because the walk ends before null is compared.
bool TypeInfo::IsSubclassOf(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

namespace {
// Access and binding must both pass, so a filter of `kPublic` alone matches nothing. With `kPublic
// | kStatic` (1 | 8 = 9) a public instance member fails, as 9 & 4 is 0.
bool Matches(bool isPublic, bool isStatic, uint32_t filter) {
    bool access = isPublic ? (filter & kPublic) : (filter & kNonPublic);
    bool binding = isStatic ? (filter & kStatic) : (filter & kInstance);
    return access && binding;
}
}  // namespace

// The most derived match wins, but a member the filter rejects does not hide a base member of the
// same name. The result points into the `fields` vector, so adding fields later can invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view n, uint32_t filter) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == n && Matches(f.isPublic, f.isStatic, filter)) return &f;
    return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view n, uint32_t filter) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const PropertyInfo& p : t->properties)
            if (p.name == n && Matches(p.isPublic, p.isStatic, filter)) return &p;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n, std::span<const TypeInfo* const> params,
                                       uint32_t filter) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods) {
            // The size test has to come before the loop below, which indexes `m.parameters` by
            // positions in `params`.
            if (m.name != n || !Matches(m.isPublic, m.isStatic, filter) ||
                m.parameters.size() != params.size())
                continue;
            bool same = true;
            // Types must be identical; an Int does not match a Float parameter. `AddMethod` strips
            // const and references, so a `const std::string&` parameter is looked up as
            // `std::string`.
            for (size_t i = 0; i < params.size(); ++i) same = same && m.parameters[i] == params[i];
            if (same) return &m;
        }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n, size_t paramCount, uint32_t filter) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == n && m.parameters.size() == paramCount && Matches(m.isPublic, m.isStatic, filter))
                return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::InstanceFields(uint32_t access) const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was collected derived first, so it is walked backwards: C, B, A yields the fields
    // of A, then B, then C. Unlike `FindField`, a name declared at two levels appears twice.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields)
            if (!f.isStatic && Matches(f.isPublic, false, access | kInstance)) out.push_back(&f);
    return out;
}

std::string TypeInfo::AssemblyQualifiedName() const {
    return fullName + ", Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
}

const EnumValueInfo* TypeInfo::FindEnumValue(std::string_view n) const {
    for (const auto& e : enumValues)
        if (e.name == n) return &e;
    return nullptr;
}

const TypeInfo* BuiltinType(TypeKind kind) {
    static TypeInfo types[6];
    static bool init = false;
    if (!init) {
        init = true;
        const char* names[6][2] = {{"System.Void", "Void"},     {"System.Boolean", "Boolean"},
                                   {"System.Int32", "Int32"},   {"System.Single", "Single"},
                                   {"System.Double", "Double"}, {"System.String", "String"}};
        for (int i = 0; i < 6; ++i) {
            // The cast ties the table to the order of `TypeKind`: Void to String must stay its
            // first six values, in the order of `names`.
            types[i].kind = static_cast<TypeKind>(i);
            types[i].fullName = names[i][0];
            types[i].name = names[i][1];
            types[i].built = true;
            types[i].flags = (i >= 1 && i <= 4) ? (kTypePrimitive | kTypeValueType) : 0;
        }
        types[5].flags = kTypeEnumerable;
    }
    int i = static_cast<int>(kind);
    // Kinds from Enum (6) onwards have no shared description and give null.
    return (i >= 0 && i < 6) ? &types[i] : nullptr;
}

namespace {
struct Registry {
    std::vector<const TypeInfo*> all;
    std::map<std::string, const TypeInfo*, std::less<>> byFull;
    std::map<std::string, const TypeInfo*, std::less<>> bySimple;
};
// A function-local static is built on first use, so static initialisers in other .cpp files can
// register types whatever order they run in.
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

void TypeRegistry::Register(TypeInfo* info, std::string fullName) {
    Registry& r = Reg();
    info->fullName = std::move(fullName);
    auto dot = info->fullName.rfind('.');
    // "platform.Vector2" has its last dot at 8, so the simple name starts at 9: "Vector2".
    info->name = dot == std::string::npos ? info->fullName : info->fullName.substr(dot + 1);
    if (info->registered) return;
    info->registered = true;
    r.all.push_back(info);
    r.byFull.emplace(info->fullName, info);
    r.bySimple.emplace(info->name, info);  // the first type of a simple name keeps it
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = Reg();
    if (auto it = r.byFull.find(name); it != r.byFull.end()) return it->second;
    if (auto it = r.bySimple.find(name); it != r.bySimple.end()) return it->second;
    return nullptr;
}

const TypeInfo* TypeRegistry::FindByQualifiedName(std::string_view q) {
    auto comma = q.find(',');
    // Without a comma `substr` takes the whole string. There is no fallback to simple names here,
    // unlike `Find`.
    std::string_view full = q.substr(0, comma);
    while (!full.empty() && full.back() == ' ') full.remove_suffix(1);
    while (!full.empty() && full.front() == ' ') full.remove_prefix(1);
    auto& m = Reg().byFull;
    auto it = m.find(full);
    return it == m.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() {
    return Reg().all;
}

void ExternalReflect<glm::vec2>::Reflect(TypeBuilder<glm::vec2>& b) {
    b.Flags(kTypeValueType | kTypeSerializable).Field("x", &glm::vec2::x).Field("y", &glm::vec2::y);
}
void ExternalReflect<glm::vec3>::Reflect(TypeBuilder<glm::vec3>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("x", &glm::vec3::x)
        .Field("y", &glm::vec3::y)
        .Field("z", &glm::vec3::z);
}
void ExternalReflect<glm::vec4>::Reflect(TypeBuilder<glm::vec4>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("x", &glm::vec4::x)
        .Field("y", &glm::vec4::y)
        .Field("z", &glm::vec4::z)
        .Field("w", &glm::vec4::w);
}
// Offsets come from the member pointers, so this listing order need not match how GLM stores the
// components.
void ExternalReflect<glm::quat>::Reflect(TypeBuilder<glm::quat>& b) {
    b.Flags(kTypeValueType | kTypeSerializable)
        .Field("x", &glm::quat::x)
        .Field("y", &glm::quat::y)
        .Field("z", &glm::quat::z)
        .Field("w", &glm::quat::w);
}

namespace {
const bool kVectorsRegistered = [] {
    RegisterType<glm::vec2>("platform.Vector2");
    RegisterType<glm::vec3>("platform.Vector3");
    RegisterType<glm::vec4>("platform.Vector4");
    RegisterType<glm::quat>("platform.Quaternion");
    return true;
}();
}  // namespace

}  // namespace platform
