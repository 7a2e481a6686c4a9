// The members of a reflected type as the data readers and the writer see them, listed once per
// type (a type's members never change once it is built).
//
// `RecordFields`: what the JSON record format carries: a type's public instance fields that have a
// getter, a setter and a JSON form (bool, int, enum, float, double, string, records and lists of
// them), base types' first, each type's in declaration order. `AllMembers`: what scene data may
// set: instance fields of any access, then properties; a field hides a property of the same name,
// and a type's own members its bases'.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Reflection/TypeInfo.h"

namespace platform {

struct DataMember {
    std::string_view name;
    const FieldInfo* field = nullptr;
    const PropertyInfo* property = nullptr;
    // A field stored as its type names it, whose value can be read and written at its address.
    bool inPlace = false;
    // Of those, a bool, number, enum or string (or a list of them): its setter only assigns, so
    // readers that otherwise go through setters may write it in place too.
    bool plainInPlace = false;
};

struct DataMembers {
    std::vector<DataMember> record;       // `RecordFields`
    std::vector<std::string> recordKeys;  // their names, quoted and escaped for the writer
    // Every record field can be copied back from a copy of the whole record (`cloneRecord`).
    bool restorable = false;
    // The length of the last text the writer made of such a record (room for the next one).
    mutable size_t lastWritten = 0;
    std::unordered_map<std::string_view, DataMember> all;
    std::vector<std::string> allNames;  // in listing order, for suggestions
    static constexpr size_t kRecentPlaces = 32;
    mutable const DataMember* recentAt[kRecentPlaces] = {};  // by place, for `FindAny`

    // `hint`: where to look first (data usually lists fields in their order); on a match it is
    // moved past the field found.
    const DataMember* FindRecordField(std::string_view key, size_t& hint) const;
    const DataMember* FindAny(std::string_view key) const;
    // The same, for the member at `place` of its object: the member found there last is tried
    // first, since one type's entries list the same keys in the same order entry after entry.
    // The tables are per thread (`Of`), so the readers of a thread share what is remembered.
    const DataMember* FindAny(std::string_view key, size_t place) const;

    static const DataMembers& Of(const TypeInfo* type);
};

// True for the types the JSON record format carries.
bool HasJsonForm(const TypeInfo* type);
// True for a value of `type` that can be read and written at its own address: its storage is what
// its type names (an enum of a known size, a list with elements in place, a record held by value).
bool StoredInPlace(const TypeInfo* type);
// Of those, bools, numbers, enums, strings and lists of them.
bool PlainInPlace(const TypeInfo* type);

}  // namespace platform
