/*
 * Matches JSON keys to the fields and properties of reflected types. The type checks decide which
 * fields take part in a record and set the in-place flags stored with each member.
 * `DataMembers::Of` builds a type's table on its first request in a thread; the lookups then
 * search that table, using a caller's hint or a remembered match before the slower path.
 */
#include "Platform/Json/JsonFields.h"

#include <cstdint>
#include <memory>

#include "Platform/Json/Json.h"

namespace platform {

// A list is judged by its innermost element, so a list of lists of ints passes; a null type, or a
// list without an element type, does not.
bool HasJsonForm(const TypeInfo* t) {
    if (!t) return false;
    switch (t->kind) {
        case TypeKind::Bool:
        case TypeKind::Int:
        case TypeKind::Float:
        case TypeKind::Double:
        case TypeKind::String:
        case TypeKind::Enum:
        case TypeKind::Record:
            return true;
        case TypeKind::List:
            return HasJsonForm(t->element);
        default:
            return false;
    }
}

namespace {

// Values that can be read and written at their own address; records only with `records`.
bool InPlace(const TypeInfo* t, bool records) {
    if (!t) return false;
    switch (t->kind) {
        case TypeKind::Bool:
        case TypeKind::Int:
        case TypeKind::Float:
        case TypeKind::Double:
        case TypeKind::String:
            return true;
        case TypeKind::Record:
            return records;
        case TypeKind::Enum:
            // `HasJsonForm` takes an enum of any size, so a field whose enum has no byte size
            // stays in the record with both in-place flags false.
            return t->enumBytes != 0;
        case TypeKind::List:
            return t->listSize && t->listResize && InPlace(t->element, records);
        default:
            return false;
    }
}

}  // namespace

bool StoredInPlace(const TypeInfo* t) {
    return InPlace(t, true);
}

bool PlainInPlace(const TypeInfo* t) {
    return InPlace(t, false);
}

const DataMember* DataMembers::FindRecordField(std::string_view key, size_t& hint) const {
    const size_t n = record.size();
    for (size_t k = 0; k < n; ++k) {
        // Wraps round once: with 5 fields and a hint of 3 the order is 3, 4, 0, 1, 2. The hint
        // must not exceed the field count.
        const size_t i = hint + k < n ? hint + k : hint + k - n;
        const DataMember& m = record[i];
        if (m.name.size() == key.size() && (key.empty() || (m.name[0] == key[0] && m.name == key))) {
            // Keys arriving in field order match at the first comparison; a miss leaves the hint
            // alone.
            hint = i + 1;
            return &m;
        }
    }
    return nullptr;
}

const DataMember* DataMembers::FindAny(std::string_view key) const {
    auto it = all.find(key);
    return it == all.end() ? nullptr : &it->second;
}

const DataMember* DataMembers::FindAny(std::string_view key, size_t place) const {
    if (place >= kRecentPlaces) return FindAny(key);
    const DataMember*& recent = recentAt[place];
    if (recent && recent->name == key) return recent;
    const DataMember* m = FindAny(key);
    if (m) recent = m;
    return m;
}

const DataMembers& DataMembers::Of(const TypeInfo* type) {
    // Per thread, so no reader waits for another; the last types asked for are kept at hand,
    // since readers ask for the same few types over and over (a list of records and their fields).
    [[gnu::tls_model(
        "initial-exec")]] thread_local std::unordered_map<const TypeInfo*, std::unique_ptr<DataMembers>>
        tables;
    struct Recent {
        const TypeInfo* type = nullptr;
        const DataMembers* members = nullptr;
    };
    [[gnu::tls_model("initial-exec")]] thread_local Recent recent[8];
    Recent& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 4) & 7];
    // `type` must not be null: an unused slot would match it and has no members.
    if (slot.type == type) return *slot.members;
    std::unique_ptr<DataMembers>& t = tables[type];
    if (!t) {
        t = std::make_unique<DataMembers>();
        for (const FieldInfo* f : type->InstanceFields(kPublic))
            if (f->get && f->set && HasJsonForm(f->type)) {
                const bool direct = f->direct && f->address;
                t->record.push_back(
                    {f->name, f, nullptr, direct && StoredInPlace(f->type), direct && PlainInPlace(f->type)});
                std::string key;
                // A placeholder keeps `recordKeys` in step with `record`, index for index.
                if (!Json::AppendString(key, f->name)) key = "\"\"";
                t->recordKeys.push_back(std::move(key));
            }
        t->restorable = type->cloneRecord != nullptr;
        for (const DataMember& m : t->record) t->restorable = t->restorable && m.field->copy;
        // Walks from the type to its bases and keeps the first of each name, so a derived field
        // hides a base one.
        for (const TypeInfo* k = type; k; k = k->base)
            for (const FieldInfo& f : k->fields)
                if (!f.isStatic && !t->all.count(f.name)) {
                    const bool direct = f.direct && f.address;
                    t->all[f.name] = {f.name, &f, nullptr, direct && StoredInPlace(f.type),
                                      direct && PlainInPlace(f.type)};
                    t->allNames.push_back(f.name);
                }
        // Runs after all fields are in, so even a base's field wins over a derived property of the
        // same name.
        for (const TypeInfo* k = type; k; k = k->base)
            for (const PropertyInfo& p : k->properties)
                if (!p.isStatic && !t->all.count(p.name)) {
                    t->all[p.name] = {p.name, nullptr, &p, false, false};
                    t->allNames.push_back(p.name);
                }
    }
    slot = {type, t.get()};
    return *t;
}

}  // namespace platform
