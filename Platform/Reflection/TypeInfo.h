// Runtime type information: one `TypeInfo` per registered C++ type, built once from the type's
// static `Reflect(TypeBuilder<T>&)` and kept for the life of the process.
//
// Member lookups (`FindField`, `FindProperty`, `FindMethod`) search the type and then its base types,
// and match names exactly. `MemberFilter` says which members count: public and/or non-public,
// instance and/or static.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Reflection/Value.h"

namespace platform {

class Object;
class EventListBase;
struct RefRemap;

enum class TypeKind { Void, Bool, Int, Float, Double, String, Enum, Record, Object, List, Ref, Other };

enum TypeFlags : uint32_t {
    kTypeValueType = 1u << 0,     // copied on assignment (records held by value, numbers, enums)
    kTypePrimitive = 1u << 1,     // bool, int, float, double
    kTypeEnumerable = 1u << 2,    // lists and strings
    kTypeSerializable = 1u << 3,  // may be written to JSON and read back as the same type
    kTypeNamedAsset = 1u << 4,    // a shared asset record: data may give its name as a string instead
};

enum MemberFilter : uint32_t {
    kPublic = 1u << 0,
    kNonPublic = 1u << 1,
    kInstance = 1u << 2,
    kStatic = 1u << 3,
    kAnyAccess = kPublic | kNonPublic,
    kAnyBinding = kInstance | kStatic,
    kAllMembers = kAnyAccess | kAnyBinding,
};

struct FieldInfo {
    std::string name;
    const TypeInfo* type = nullptr;
    bool isPublic = true;
    bool isStatic = false;
    std::function<Value(const void* instance)> get;
    std::function<bool(void* instance, const Value& v)> set;  // false: the value does not fit
    std::function<void*(void* instance)> address;             // the member itself
    // The member's byte offset in its object when it is a data member of it, else -1.
    std::ptrdiff_t offset = -1;
    // `address` without the call when the offset is known.
    void* AddressIn(void* instance) const {
        return offset >= 0 ? static_cast<char*>(instance) + offset : address(instance);
    }
    // The member is stored as `type` names it (a record held by value, not through a shared
    // pointer): readers and writers may go through `address` instead of boxing a `Value`.
    bool direct = false;
    // Copies the member from `src` to `dst` (same type), pointing refs through `remap`.
    std::function<void(void* dst, const void* src, const RefRemap& remap)> copy;
};

struct PropertyInfo {
    std::string name;
    const TypeInfo* type = nullptr;
    bool isPublic = true;
    bool isStatic = false;
    std::function<Value(const void* instance)> get;           // empty: not readable
    std::function<bool(void* instance, const Value& v)> set;  // empty: not writable
    bool CanRead() const { return static_cast<bool>(get); }
    bool CanWrite() const { return static_cast<bool>(set); }
};

struct MethodInfo {
    std::string name;
    std::vector<const TypeInfo*> parameters;
    const TypeInfo* returnType = nullptr;
    bool isPublic = true;
    bool isStatic = false;
    // Converts the arguments; false when one does not fit (the method is then not called).
    std::function<bool(void* instance, std::span<const Value> args, Value* result)> invoke;
};

struct EnumValueInfo {
    std::string name;
    int value;
};

struct TypeInfo {
    std::string fullName;  // namespace first, dot-separated
    std::string name;      // simple name
    TypeKind kind = TypeKind::Other;
    const TypeInfo* base = nullptr;
    const TypeInfo* element = nullptr;  // lists: element type; refs: target type
    uint32_t flags = 0;
    uint32_t callbackMask = 0;  // engine callbacks a component type overrides
    bool registered = false;
    bool built = false;
    bool disallowMultiple = false;                    // components: one per object
    std::vector<const TypeInfo*> requiredComponents;  // components: companions added first

    std::vector<FieldInfo> fields;  // own fields, declaration order
    std::vector<PropertyInfo> properties;
    std::vector<MethodInfo> methods;
    std::vector<EnumValueInfo> enumValues;
    // Enums: the size and signedness of the stored value.
    uint8_t enumBytes = 0;
    bool enumSigned = false;
    // Lists whose elements are stored as `element` names them (not std::vector<bool>, not shared
    // pointers): the element count and the address of one element.
    size_t (*listSize)(const void* list) = nullptr;
    const void* (*listElement)(const void* list, size_t index) = nullptr;
    // Of those lists, the ones whose elements can be default-made: empties the list and gives it
    // `count` default elements, for readers that then fill them in place.
    void (*listResize)(void* list, size_t count) = nullptr;

    // Event-list types (`EventList<T>`): the list inside a member's storage; `element` is T.
    std::function<EventListBase*(void*)> asEventList;

    std::function<Object*()> createObject;  // components with a default constructor
    std::function<std::shared_ptr<void>()> createRecord;
    std::function<std::shared_ptr<void>(const void*)> cloneRecord;
    // Named-asset types with a static `Find(name)`: the asset of that name (found, loaded or made
    // as `Find` does), or null. Lets scene data be checked before any instance exists.
    std::function<std::shared_ptr<void>(std::string_view name)> findNamedAsset;

    bool IsValueType() const { return flags & kTypeValueType; }
    bool IsPrimitive() const { return flags & kTypePrimitive; }
    bool IsEnumerable() const { return flags & kTypeEnumerable; }
    bool IsSerializable() const { return flags & kTypeSerializable; }
    bool IsNumber() const {
        return kind == TypeKind::Int || kind == TypeKind::Float || kind == TypeKind::Double;
    }
    // True for this type and every type derived from it.
    bool IsSubclassOf(const TypeInfo* other) const;

    const FieldInfo* FindField(std::string_view n, uint32_t filter = kAllMembers) const;
    const PropertyInfo* FindProperty(std::string_view n, uint32_t filter = kAllMembers) const;
    // A method with exactly these parameter types.
    const MethodInfo* FindMethod(std::string_view n, std::span<const TypeInfo* const> params,
                                 uint32_t filter = kAllMembers) const;
    // The first method of this name with `paramCount` parameters.
    const MethodInfo* FindMethod(std::string_view n, size_t paramCount, uint32_t filter = kAllMembers) const;
    // Instance fields, base types' first, each type's in declaration order.
    std::vector<const FieldInfo*> InstanceFields(uint32_t access = kAnyAccess) const;

    // "<full name>, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"
    std::string AssemblyQualifiedName() const;
    const EnumValueInfo* FindEnumValue(std::string_view n) const;
};

// Built-in types.
const TypeInfo* BuiltinType(TypeKind kind);

// Process-wide registry of named types.
class TypeRegistry {
public:
    static void Register(TypeInfo* info, std::string fullName);
    // By full name, else by simple name.
    static const TypeInfo* Find(std::string_view name);
    // Resolves an assembly-qualified name (only the part before the first comma counts).
    static const TypeInfo* FindByQualifiedName(std::string_view qualified);
    static const std::vector<const TypeInfo*>& All();
};

}  // namespace platform
