/*
 * Turns parsed JSON into C++ values, guided by reflected type information. One templated reader
 * serves three sinks: Dry only checks, At writes straight into memory, and Boxed fills a Value for
 * a setter. Objects go from Members to Member to Read, which comes back to Members for nested
 * records, while a FieldPath chained on the stack records the way down for error messages.
 * ReadRecord either writes at once and restores a copy on failure, or runs a full Dry pass before
 * the writing pass. References and event lists are handed to the hooks, and the rules decide how
 * lenient the reading is.
 */
#include "Platform/Json/FieldReader.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "Platform/Core/Maths.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Json/JsonFields.h"
#include "Platform/Reflection/TypeBuilder.h"

namespace platform {

// Registered types by their simple name, others (enums that were never registered) by their C++
// name, demangled.
std::string FieldReader::ReadableName(const TypeInfo* t) {
    const std::string& n = t->name;
    // Mangled names start with a length or with N and a length, as in "N8platform7KeyCodeE", which
    // reads "platform::KeyCode". A registered name such as "Node" has no digit after its N and is
    // returned as it stands.
    if (n.empty() || !(std::isdigit(static_cast<unsigned char>(n[0])) ||
                       (n[0] == 'N' && n.size() > 1 && std::isdigit(static_cast<unsigned char>(n[1])))))
        return n;
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free, not
    // delete. If it fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(n.c_str(), nullptr, nullptr, &status),
                                             std::free);
    return status == 0 && d ? std::string(d.get()) : n;
}

// Works inwards through element types, so a list of floats reads "list of float"; a missing
// element type ends as "unknown".
std::string FieldReader::TypeLabel(const TypeInfo* t) {
    if (!t) return "unknown";
    switch (t->kind) {
        case TypeKind::Bool:
            return "bool";
        case TypeKind::Int:
            return "int";
        case TypeKind::Float:
            return "float";
        case TypeKind::Double:
            return "double";
        case TypeKind::String:
            return "string";
        case TypeKind::Ref:
            return "reference to " + TypeLabel(t->element);
        case TypeKind::List:
            return "list of " + TypeLabel(t->element);
        default:
            return ReadableName(t);
    }
}

namespace {

std::string Got(const JsonValue& n) {
    return std::string("got ") + n.KindName();
}

// How many numbers the array form of a math type has; 0 means the type has no array form.
int MathArity(const TypeInfo* t) {
    if (t == TypeOf<Vector2>()) return 2;
    if (t == TypeOf<Vector3>()) return 3;
    if (t == TypeOf<Vector4>() || t == TypeOf<Quaternion>()) return 4;
    return 0;
}

// The write must be exactly as wide as the enum, since a wider one would overwrite the
// neighbouring field. Sizes other than 1, 2 and 8 are written as 4 bytes. Unsigned enums get the
// right bits too: 200 in one byte is stored as -56, the same byte 0xC8.
void WriteEnum(void* p, const TypeInfo* t, int v) {
    switch (t->enumBytes) {
        case 1:
            *static_cast<int8_t*>(p) = static_cast<int8_t>(v);
            return;
        case 2:
            *static_cast<int16_t*>(p) = static_cast<int16_t>(v);
            return;
        case 8:
            *static_cast<int64_t*>(p) = v;
            return;
        default:
            *static_cast<int32_t*>(p) = v;
    }
}

std::string EnumValuesText(const TypeInfo* t) {
    std::string s;
    for (const EnumValueInfo& v : t->enumValues) {
        if (!s.empty()) s += ", ";
        s.append(v.name).append(" = ").append(std::to_string(v.value));
    }
    return s;
}

}  // namespace

// Writes the parents first, then this step. A step without a key is a list index, so key items,
// index 2 and key name give "items[2].name"; the first key gets no dot.
std::string FieldPath::Text() const {
    std::string s = parent ? parent->Text() : std::string();
    if (key.empty())
        s.append("[").append(std::to_string(index)).append("]");
    else
        s.append(parent ? "." : "").append(key);
    return s;
}

DataError FieldReader::Fail(const JsonValue& at, JsonError kind, std::string message,
                            const FieldPath& where) const {
    DataError e = MakeJsonError(kind, std::move(message));
    int line = 0, column = 0;
    doc_.Locate(at, line, column);
    // A line still at 0 means the node's position was not found, and the error then carries only
    // its path.
    if (line > 0) e.At(line, column);
    e.path = where.Text();
    return e;
}

// Checks node n against type t and delivers the value to the sink. On success, present = false
// tells the caller that the data held a null that stands for no value, so whatever is there now
// must be kept and the sink was not written.
template <class Sink>
Status FieldReader::Read(const JsonValue& n, const TypeInfo* t, Sink sink, const FieldPath& w,
                         bool& present) {
    constexpr bool kDry = std::is_same_v<Sink, Dry>;
    constexpr bool kAt = std::is_same_v<Sink, At>;
    present = true;
    // Null depends on the type: a string reads as empty, a record or list is left alone, and a
    // reference becomes an empty Value when there are hooks. Other types are left alone under
    // nullKeepsAnyValue; without that rule the null goes on to the checks below like any other
    // node.
    if (n.IsNull()) {
        switch (t->kind) {
            case TypeKind::String:
                if constexpr (kAt)
                    static_cast<std::string*>(sink.p)->clear();
                else if constexpr (!kDry)
                    *sink.out = Value(std::string());
                return {};
            case TypeKind::Record:
            case TypeKind::List:
                present = false;
                return {};
            case TypeKind::Ref:
                if (hooks_) {
                    if constexpr (!kDry && !kAt) *sink.out = Value();
                    return {};
                }
                break;
            default:
                if (rules_.nullKeepsAnyValue) {
                    present = false;
                    return {};
                }
        }
    }
    // This has to come before the switch, because ReadRecordValue takes only objects and math
    // arrays and would turn down a bare name.
    if (rules_.namedAssets && (t->flags & kTypeNamedAsset) && n.IsString()) {
        // The name goes to the member's setter, which resolves it through the type's `Find`; the
        // check resolves it the same way first, so a name that finds nothing fails before a build.
        if constexpr (kDry) {
            // An empty name passes, and so does any name when the type has no finder.
            if (!n.AsString().empty() && t->findNamedAsset && !t->findNamedAsset(n.AsString()))
                return Fail(n, JsonError::WrongType,
                            "no " + ReadableName(t) + " named '" + std::string(n.AsString()) + "'", w);
        } else if constexpr (!kAt) {
            *sink.out = Value(std::string(n.AsString()));
        } else {
            // Storing a name needs the member's setter, which a raw address does not offer.
            return Fail(n, JsonError::Unsupported, "a named asset cannot be read in place", w);
        }
        return {};
    }
    switch (t->kind) {
        case TypeKind::Bool:
            if (!n.IsBool()) return Fail(n, JsonError::WrongType, "expected true or false, " + Got(n), w);
            if constexpr (kAt)
                *static_cast<bool*>(sink.p) = n.AsBool();
            else if constexpr (!kDry)
                *sink.out = Value(n.AsBool());
            return {};
        case TypeKind::Int: {
            int v = 0;
            if (JsonError e = n.ToInt(v); e != JsonError::None)
                return Fail(n, e,
                            e == JsonError::OutOfRange ? "the number is out of the int range"
                                                       : "expected an integer in the int range, " + Got(n),
                            w);
            if constexpr (kAt)
                *static_cast<int*>(sink.p) = v;
            else if constexpr (!kDry)
                *sink.out = Value(v);
            return {};
        }
        case TypeKind::Enum: {
            int v = 0;
            // With enumNames on, a string must match a value's name, while a number is still
            // accepted. With it off, a string goes to ToInt like any other node.
            if (rules_.enumNames && n.IsString()) {
                const EnumValueInfo* ev = t->FindEnumValue(n.AsString());
                if (!ev) {
                    std::vector<std::string> names;
                    for (const EnumValueInfo& e : t->enumValues) names.push_back(e.name);
                    DataError e =
                        Fail(n, JsonError::WrongType,
                             "'" + std::string(n.AsString()) + "' is not a value of " + ReadableName(t), w);
                    e.suggestions = NameSuggestions::Nearest(n.AsString(), names);
                    return e;
                }
                v = ev->value;
            } else if (JsonError e = n.ToInt(v); e != JsonError::None) {
                return Fail(n, e,
                            e == JsonError::OutOfRange ? "the number is out of the int range"
                            : rules_.enumNames ? "expected an enum value name or an integer, " + Got(n)
                                               : "expected an integer, " + Got(n),
                            w);
            } else if (kDry && rules_.warnings && !t->enumValues.empty()) {
                // A number outside the listed values is a warning, not an error, and the value is
                // still accepted. Only the Dry pass records it, so a check followed by a write
                // does not report it twice.
                bool known = false;
                for (const EnumValueInfo& e : t->enumValues) known = known || e.value == v;
                if (!known)
                    warnings_.push_back(Fail(n, JsonError::OutOfRange,
                                             std::to_string(v) + " is not a value of " + ReadableName(t) +
                                                 " (" + EnumValuesText(t) + ")",
                                             w));
            }
            // In place the enum is written at its own width; boxed, it travels as a plain int.
            if constexpr (kAt)
                WriteEnum(sink.p, t, v);
            else if constexpr (!kDry)
                *sink.out = Value(v);
            return {};
        }
        case TypeKind::Float: {
            float f = 0;
            if (JsonError e = n.ToFloat(f); e != JsonError::None)
                return Fail(n, e,
                            e == JsonError::OutOfRange ? "the number is out of the float range"
                                                       : "expected a number, " + Got(n),
                            w);
            if constexpr (kAt)
                *static_cast<float*>(sink.p) = f;
            else if constexpr (!kDry)
                *sink.out = Value(f);
            return {};
        }
        case TypeKind::Double: {
            double d = 0;
            if (JsonError e = n.ToDouble(d); e != JsonError::None)
                return Fail(n, e, "expected a number, " + Got(n), w);
            if constexpr (kAt)
                *static_cast<double*>(sink.p) = d;
            else if constexpr (!kDry)
                *sink.out = Value(d);
            return {};
        }
        case TypeKind::String: {
            std::string_view text = n.AsString();
            if (!n.IsString()) {
                // Under scalarsAsText a number or a boolean is taken as text too, true becoming
                // "true". Null does not get this far, as it was read as an empty string above.
                if (!rules_.scalarsAsText || !(n.IsNumber() || n.IsBool()))
                    return Fail(n, JsonError::WrongType, "expected a string, " + Got(n), w);
                text = n.IsBool() ? (n.AsBool() ? "true" : "false") : doc_.NumberText(n);
            }
            if constexpr (kAt)
                static_cast<std::string*>(sink.p)->assign(text);
            else if constexpr (!kDry)
                *sink.out = Value(std::string(text));
            return {};
        }
        case TypeKind::Record:
            return ReadRecordValue(n, t, sink, w, present);
        case TypeKind::List:
            return ReadList(n, t, sink, w, present);
        case TypeKind::Ref:
            // The hooks are called in the checking pass as well, with a null output, and must then
            // only check. In place there is no Value for them to fill, so that is refused.
            if (hooks_) {
                if constexpr (kAt)
                    return Fail(n, JsonError::Unsupported, "a reference cannot be read in place", w);
                else if constexpr (kDry)
                    return hooks_->ReadRef(n, t, nullptr, w);
                else
                    return hooks_->ReadRef(n, t, sink.out, w);
            }
            // Without hooks a reference ends in the same error as a type the reader does not know.
            [[fallthrough]];
        default:
            return Fail(n, JsonError::Unsupported, "a " + TypeLabel(t) + " cannot be read from data", w);
    }
}

template <class Sink>
Status FieldReader::ReadRecordValue(const JsonValue& n, const TypeInfo* t, Sink sink, const FieldPath& w,
                                    bool& present) {
    constexpr bool kDry = std::is_same_v<Sink, Dry>;
    constexpr bool kAt = std::is_same_v<Sink, At>;
    // With mathArrays off the arity is 0, so an array falls through to the object check and is
    // rejected there.
    if (const int arity = rules_.mathArrays ? MathArity(t) : 0; arity && n.IsArray()) {
        const std::span<const JsonValue> items = n.items();
        // Three numbers for a quaternion are taken as Euler angles and four as its components; the
        // other types need exactly their own count.
        const bool euler = t == TypeOf<Quaternion>() && items.size() == 3;
        if (items.size() != static_cast<size_t>(arity) && !euler)
            return Fail(n, JsonError::WrongType,
                        "expected " + std::to_string(arity) + " numbers" +
                            (t == TypeOf<Quaternion>() ? " (or 3 Euler angles)" : ""),
                        w);
        // The zeros matter: all the candidates below are built whatever the type, so for a Vector2
        // the last two entries are read without having been filled.
        float f[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < items.size(); ++i) {
            // The error points at the element, so a bad second number of rotation is reported at
            // "rotation[1]".
            const FieldPath at{&w, {}, i};
            if (JsonError e = items[i].ToFloat(f[i]); e != JsonError::None)
                return Fail(items[i], e,
                            e == JsonError::OutOfRange ? "the number is out of the float range"
                                                       : "expected numbers, " + Got(items[i]),
                            at);
        }
        if constexpr (!kDry) {
            Vector2 v2(f[0], f[1]);
            Vector3 v3(f[0], f[1], f[2]);
            Vector4 v4(f[0], f[1], f[2], f[3]);
            // The fourth number of the array goes first into the constructor: [0, 0, 0, 1] becomes
            // Quaternion(1, 0, 0, 0).
            Quaternion q = euler ? EulerToQuat(v3) : Quaternion(f[3], f[0], f[1], f[2]);
            if constexpr (kAt) {
                if (t == TypeOf<Vector2>()) *static_cast<Vector2*>(sink.p) = v2;
                if (t == TypeOf<Vector3>()) *static_cast<Vector3*>(sink.p) = v3;
                if (t == TypeOf<Vector4>()) *static_cast<Vector4*>(sink.p) = v4;
                if (t == TypeOf<Quaternion>()) *static_cast<Quaternion*>(sink.p) = q;
            } else {
                *sink.out = t == TypeOf<Vector2>()   ? ValueTraits<Vector2>::To(v2)
                            : t == TypeOf<Vector3>() ? ValueTraits<Vector3>::To(v3)
                            : t == TypeOf<Vector4>() ? ValueTraits<Vector4>::To(v4)
                                                     : ValueTraits<Quaternion>::To(q);
            }
        }
        return {};
    }
    if (!n.IsObject())
        return Fail(n, JsonError::WrongType,
                    std::string(rules_.namedAssets && (t->flags & kTypeNamedAsset) ? "expected a name or "
                                                                                   : "expected ") +
                        "an object of " + ReadableName(t) + " fields, " + Got(n),
                    w);
    if constexpr (kDry) {
        // The writing pass needs one of these two functions to make a record, so a type with
        // neither is turned down while checking.
        if (!t->createRecord && !t->cloneRecord)
            return Fail(n, JsonError::Unsupported, "a " + ReadableName(t) + " cannot be created", w);
        return Members(n, t, nullptr, &w, false);
    } else if constexpr (kAt) {
        return Members(n, t, sink.p, &w, true);
    } else {
        std::shared_ptr<void> data;
        // The record to start from, so that fields the data leaves out keep their present values:
        // a current {x: 1, y: 2} read with {"y": 5} gives {x: 1, y: 5}. It is null under
        // recordsFromDefaults, for list elements and when there is no current record; the read
        // then starts from a newly created one.
        const BoxedValue* now = sink.current && !rules_.recordsFromDefaults &&
                                        sink.current->kind() == Value::Kind::Record &&
                                        sink.current->AsRecord().data
                                    ? &sink.current->AsRecord()
                                    : nullptr;
        // A copy, never the current value itself: it may be shared with the caller's record.
        if (now && t->cloneRecord)
            data = t->cloneRecord(now->data.get());
        else if (!now && t->createRecord)
            data = t->createRecord();
        // Also reached when there is a current record that cannot be cloned; it does not fall back
        // to a new one, which would reset the fields the data leaves out.
        if (!data) return Fail(n, JsonError::Unsupported, "a " + ReadableName(t) + " cannot be created", w);
        // A failure returns before the output is assigned, so the half-filled record is dropped
        // and the caller's value stays as it was.
        if (Status s = Members(n, t, data.get(), &w, !rules_.sceneMembers); !s) return s;
        *sink.out = Value::Box(t, std::move(data));
        present = true;
        return {};
    }
}

// Reads the array element by element. Each element reports into kept, not into present, so that a
// null element cannot mark the whole list as absent.
template <class Sink>
Status FieldReader::ReadList(const JsonValue& n, const TypeInfo* t, Sink sink, const FieldPath& w,
                             bool& present) {
    constexpr bool kDry = std::is_same_v<Sink, Dry>;
    constexpr bool kAt = std::is_same_v<Sink, At>;
    if (!n.IsArray()) return Fail(n, JsonError::WrongType, "expected an array, " + Got(n), w);
    const std::span<const JsonValue> items = n.items();
    const TypeInfo* e = t->element;
    bool kept = false;
    if constexpr (kDry) {
        for (size_t i = 0; i < items.size(); ++i)
            if (Status s = Read(items[i], e, Dry{}, FieldPath{&w, {}, i}, kept); !s) return s;
    } else if constexpr (kAt) {
        // Checked already: a null element is skipped unless it is a string (which reads "").
        size_t count = 0;
        // This count must follow the same rule as the skip in the loop below, or the slots would
        // run past the resized list.
        for (const JsonValue& item : items) count += !item.IsNull() || e->kind == TypeKind::String;
        t->listResize(sink.p, count);
        size_t at = 0;
        // i is the place in the data and at the place in the list. For records given as [{}, null,
        // {}] the list gets 2 slots, and the last object goes into slot 1 while its errors still
        // name [2].
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].IsNull() && e->kind != TypeKind::String) continue;
            void* slot = const_cast<void*>(t->listElement(sink.p, at++));
            if (Status s = Read(items[i], e, At{slot}, FieldPath{&w, {}, i}, kept); !s) return s;
        }
    } else {
        std::vector<Value> values;
        values.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            Value v;
            // Elements get no current value, so records in the list start from new ones and not
            // from what the list held before.
            if (Status s = Read(items[i], e, Boxed{&v, nullptr}, FieldPath{&w, {}, i}, kept); !s) return s;
            // A null record is dropped here, but a null reference read with hooks counts as kept
            // and stays in the list as an empty Value.
            if (kept) values.push_back(std::move(v));
        }
        *sink.out = Value::MakeList(std::move(values));
    }
    // Even an empty array counts as a value, so [] replaces the current list with an empty one.
    present = true;
    return {};
}

// Walks the object's members and hands each to Member. A null instance means checking only; a null
// where means the paths start at the member's own key.
Status FieldReader::Members(const JsonValue& object, const TypeInfo* type, void* instance,
                            const FieldPath* where, bool inPlace, std::string_view leftOut) {
    const DataMembers& table = DataMembers::Of(type);
    size_t hint = 0, place = 0;
    for (const JsonValue& m : object.members()) {
        // Counted before anything is skipped, so place - 1 is the member's zero-based position in
        // the object itself.
        ++place;
        if (m.shadowed()) continue;
        const std::string_view key = m.key();
        // The caller's excluded key is passed over before the lookup, so it raises no error even
        // when unknown keys fail.
        if (!leftOut.empty() && key == leftOut) continue;
        const DataMember* d =
            rules_.sceneMembers ? table.FindAny(key, place - 1) : table.FindRecordField(key, hint);
        // When unknown keys do fail, Member is called with no entry and builds the error.
        if (!d && !rules_.unknownKeysFail) continue;
        Status s = Member(m, table, d, type, instance, FieldPath{where, key}, inPlace);
        if (s) continue;
        // While checking with a collector, errors are gathered and the walk goes on, so the
        // returned status is success and the failures have to be looked for in collect_. While
        // writing, the first error ends the walk, and members before it are already written.
        if (!collect_ || instance) return s;
        collect_->push_back(std::move(s.error()));
    }
    return {};
}

// Reads one member. It picks the cheapest way the member allows: straight into its memory, or
// through a Value and its setter.
Status FieldReader::Member(const JsonValue& m, const DataMembers& table, const DataMember* d,
                           const TypeInfo* type, void* instance, const FieldPath& here, bool inPlace) {
    if (!d) {
        std::string message = "unknown field '" + std::string(m.key()) + "' of '" + ReadableName(type) + "'";
        // Up to 16 names are listed in full; a larger type gives only the nearest suggestions.
        if (table.allNames.size() <= 16 && !table.allNames.empty()) {
            message += " (one of: ";
            for (size_t i = 0; i < table.allNames.size(); ++i)
                message.append(i ? ", " : "").append(table.allNames[i]);
            message += ")";
        }
        DataError e = Fail(m, JsonError::WrongType, std::move(message), here);
        e.path.clear();  // the message names the record
        e.suggestions = NameSuggestions::Nearest(m.key(), table.allNames);
        return e;
    }
    // An entry stands for a field or, if it has none, a property.
    const TypeInfo* t = d->field ? d->field->type : d->property->type;
    bool present = false;
    if (d->field && t->asEventList) {
        if (m.IsNull()) return {};
        if (!hooks_) return Fail(m, JsonError::Unsupported, "an event list cannot be read from data", here);
        // The list is null while checking and for a field without an address, so the hooks have to
        // cope with null.
        EventListBase* list =
            instance && d->field->address ? t->asEventList(d->field->address(instance)) : nullptr;
        return hooks_->ReadEvents(m, t, list, here);
    }
    // Tested with or without an instance, so a two-pass read finds a read-only property before
    // anything is written.
    if (d->property && !d->property->CanWrite())
        return Fail(m, JsonError::Unsupported, "the property is read-only", here);
    // Both flags may be set only on entries that have a field, since it is used here without a
    // test. This path calls no setter, so it comes before the test for one.
    if (instance && (inPlace ? d->inPlace : d->plainInPlace))
        return Read(m, t, At{d->field->AddressIn(instance)}, here, present);
    if (d->field && !d->field->set)
        return Fail(m, JsonError::Unsupported, "a " + TypeLabel(t) + " cannot be set from data", here);
    if (!instance) return Read(m, t, Dry{}, here, present);
    Value v;
    Value current;
    // Only records need the present value, to keep the fields the data leaves out. A property that
    // cannot be read gives an empty Value, and the record is then built from a new one.
    if (t->kind == TypeKind::Record && !rules_.recordsFromDefaults)
        current = d->field                 ? d->field->get(instance)
                  : d->property->CanRead() ? d->property->get(instance)
                                           : Value();
    if (Status s = Read(m, t, Boxed{&v, &current}, here, present); !s) return s;
    // When the data held no value, the setter is not called at all. A setter that returns false
    // has refused the value, and that becomes the error.
    if (present && !(d->field ? d->field->set(instance, v) : d->property->set(instance, v)))
        return Fail(m, JsonError::WrongType, "the value does not fit a " + TypeLabel(t), here);
    return {};
}

Status FieldReader::ReadRecord(const JsonValue& object, const TypeInfo* type, void* record,
                               std::string_view leftOut) {
    if (!object.IsObject()) {
        DataError e =
            Fail(object, JsonError::NotAnObject, JsonErrorText(JsonError::NotAnObject), FieldPath{});
        // An empty FieldPath would print as a bracketed index, and the top-level object has no
        // path to name.
        e.path.clear();
        return e;
    }
    const DataMembers& table = DataMembers::Of(type);
    if (!rules_.sceneMembers && table.restorable) {
        // One pass straight into the record, from a copy of which a failure puts every field back
        // (cheaper than checking first: the record read into is mostly new or small).
        const std::shared_ptr<void> before = type->cloneRecord(record);
        Status s = Members(object, type, record, nullptr, true, leftOut);
        if (!s) {
            const RefRemap none;
            // Puts back all record fields, not just those reached before the failure, so nothing
            // has to track which were written.
            for (const DataMember& m : table.record) m.field->copy(record, before.get(), none);
        }
        return s;
    }
    // The checking pass turns down bad data before the record is touched. A setter can still
    // refuse its value in the second pass, and the members before it then stay written.
    if (Status s = Members(object, type, nullptr, nullptr, false, leftOut); !s) return s;
    return Members(object, type, record, nullptr, !rules_.sceneMembers, leftOut);
}

// Runs the members with no instance, so nothing is written; with a collector set, the errors end
// up there and not in the status.
Status FieldReader::CheckMembers(const JsonValue& object, const TypeInfo* type, const FieldPath& where) {
    return Members(object, type, nullptr, &where, false);
}

// Writes without checking first and stops at the first error, so a caller that wants bad data
// refused before any write has to run CheckMembers on the same object beforehand.
Status FieldReader::ApplyMembers(const JsonValue& object, const TypeInfo* type, void* instance,
                                 const FieldPath& where) {
    return Members(object, type, instance, &where, !rules_.sceneMembers);
}

// A null out only checks the node. Otherwise the value is built with no current one to start from,
// and when present comes back false, out has not been assigned.
Status FieldReader::ReadValue(const JsonValue& node, const TypeInfo* type, Value* out, bool& present,
                              const FieldPath& where) {
    if (!out) return Read(node, type, Dry{}, where, present);
    return Read(node, type, Boxed{out, nullptr}, where, present);
}

}  // namespace platform
