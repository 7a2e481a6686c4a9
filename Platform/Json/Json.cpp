#include "Platform/Json/Json.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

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

bool IsRecordType(const TypeInfo* t) {
    return t && (t->kind == TypeKind::Record || t->kind == TypeKind::Object);
}

// Kept per type: a type's fields never change once it is built, and small records are written and
// read often enough (every saved component state) for the listing to cost more than the text.
const std::vector<const FieldInfo*>& JsonFields(const TypeInfo* t) {
    thread_local std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> cache;
    auto [it, added] = cache.try_emplace(t);
    if (added)
        for (const FieldInfo* f : t->InstanceFields(kPublic))
            if (f->get && f->set && HasJsonForm(f->type)) it->second.push_back(f);
    return it->second;
}

// A type's JSON fields with their keys already quoted, computed once per type (per thread).
struct FieldTable {
    std::vector<const FieldInfo*> fields;
    std::vector<std::string> keys;  // "\"name\"", escaped
};

const FieldTable& TableOf(const TypeInfo* t) {
    thread_local std::unordered_map<const TypeInfo*, std::unique_ptr<FieldTable>> tables;
    std::unique_ptr<FieldTable>& slot = tables[t];
    if (!slot) {
        slot = std::make_unique<FieldTable>();
        slot->fields = JsonFields(t);
        for (const FieldInfo* f : slot->fields) {
            std::string key;
            if (!Json::AppendString(key, f->name)) key = "\"\"";
            slot->keys.push_back(std::move(key));
        }
    }
    return *slot;
}

int64_t EnumValue(const TypeInfo* t, const void* p) {
    switch (t->enumBytes) {
        case 1:
            return t->enumSigned ? *static_cast<const int8_t*>(p) : *static_cast<const uint8_t*>(p);
        case 2:
            return t->enumSigned ? *static_cast<const int16_t*>(p) : *static_cast<const uint16_t*>(p);
        case 8:
            return *static_cast<const int64_t*>(p);
        default:
            return t->enumSigned ? *static_cast<const int32_t*>(p) : *static_cast<const uint32_t*>(p);
    }
}

// Values with a JSON form that can be read straight from their storage.
bool ReadableInPlace(const TypeInfo* t) {
    if (t->kind == TypeKind::Enum) return t->enumBytes != 0;
    if (t->kind == TypeKind::List) return t->listSize != nullptr && ReadableInPlace(t->element);
    return HasJsonForm(t);
}

// A record held through a null shared pointer.
bool IsAbsentRecord(const Value& v, const TypeInfo* t) {
    return t->kind == TypeKind::Record && (v.kind() != Value::Kind::Record || !v.AsRecord().data);
}

template <class N>
void AppendNumber(std::string& out, N v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

class Writer {
public:
    explicit Writer(bool indented) : indented_(indented) {}

    std::string out;
    JsonError error = JsonError::None;

    // `depth`: 1 for the top level; members are indented `depth` levels.
    bool Record(const TypeInfo* t, const void* data, int depth) {
        if (depth > Json::kMaxDepth) return Fail(JsonError::TooDeep);
        out += '{';
        bool first = true;
        const FieldTable& table = TableOf(t);
        for (size_t i = 0; i < table.fields.size(); ++i) {
            const FieldInfo* f = table.fields[i];
            // Members stored as their type names them are read in place; the rest are boxed.
            const bool inPlace = f->direct && f->address && ReadableInPlace(f->type);
            Value v;
            if (!inPlace) {
                v = f->get(data);
                if (IsAbsentRecord(v, f->type)) continue;
            }
            if (!first) out += ',';
            first = false;
            NewLine(depth);
            out += table.keys[i];
            out += indented_ ? ": " : ":";
            if (inPlace ? !ItemAt(f->address(const_cast<void*>(data)), f->type, depth)
                        : !Item(v, f->type, depth))
                return false;
        }
        if (!first) NewLine(depth - 1);
        out += '}';
        return true;
    }

private:
    bool Fail(JsonError e) {
        error = e;
        return false;
    }

    void NewLine(int level) {
        if (!indented_) return;
        out += '\n';
        out.append(static_cast<size_t>(level) * 4, ' ');
    }

    // A value inside a container at `depth`.
    bool Item(const Value& v, const TypeInfo* t, int depth) {
        switch (t->kind) {
            case TypeKind::Bool:
                out += v.AsBool() ? "true" : "false";
                return true;
            case TypeKind::Int:
            case TypeKind::Enum:
                AppendNumber(out, v.AsInt());
                return true;
            case TypeKind::Float: {
                float f = v.AsFloat();
                if (!std::isfinite(f)) return Fail(JsonError::NonFinite);
                AppendNumber(out, f);
                return true;
            }
            case TypeKind::Double: {
                double d = v.AsDouble();
                if (!std::isfinite(d)) return Fail(JsonError::NonFinite);
                AppendNumber(out, d);
                return true;
            }
            case TypeKind::String:
                if (!Json::AppendString(out, v.AsString())) return Fail(JsonError::InvalidUtf8);
                return true;
            case TypeKind::Record:
                return Record(t, v.AsRecord().data.get(), depth + 1);
            case TypeKind::List:
                return List(v, t->element, depth + 1);
            default:
                return Fail(JsonError::Unsupported);
        }
    }

    // A value stored in place at `p` (ReadableInPlace), inside a container at `depth`.
    bool ItemAt(const void* p, const TypeInfo* t, int depth) {
        switch (t->kind) {
            case TypeKind::Bool:
                out += *static_cast<const bool*>(p) ? "true" : "false";
                return true;
            case TypeKind::Int:
                AppendNumber(out, *static_cast<const int*>(p));
                return true;
            case TypeKind::Enum:
                AppendNumber(out, static_cast<int>(EnumValue(t, p)));
                return true;
            case TypeKind::Float: {
                float f = *static_cast<const float*>(p);
                if (!std::isfinite(f)) return Fail(JsonError::NonFinite);
                AppendNumber(out, f);
                return true;
            }
            case TypeKind::Double: {
                double d = *static_cast<const double*>(p);
                if (!std::isfinite(d)) return Fail(JsonError::NonFinite);
                AppendNumber(out, d);
                return true;
            }
            case TypeKind::String:
                if (!Json::AppendString(out, *static_cast<const std::string*>(p)))
                    return Fail(JsonError::InvalidUtf8);
                return true;
            case TypeKind::Record:
                return Record(t, p, depth + 1);
            case TypeKind::List: {
                const int inner = depth + 1;
                if (inner > Json::kMaxDepth) return Fail(JsonError::TooDeep);
                out += '[';
                const size_t n = t->listSize(p);
                for (size_t i = 0; i < n; ++i) {
                    if (i) out += ',';
                    NewLine(inner);
                    if (!ItemAt(t->listElement(p, i), t->element, inner)) return false;
                }
                if (n) NewLine(inner - 1);
                out += ']';
                return true;
            }
            default:
                return Fail(JsonError::Unsupported);
        }
    }

    bool List(const Value& v, const TypeInfo* element, int depth) {
        if (depth > Json::kMaxDepth) return Fail(JsonError::TooDeep);
        out += '[';
        bool first = true;
        for (const Value& item : v.AsList()) {
            if (IsAbsentRecord(item, element)) continue;
            if (!first) out += ',';
            first = false;
            NewLine(depth);
            if (!Item(item, element, depth)) return false;
        }
        if (!first) NewLine(depth - 1);
        out += ']';
        return true;
    }

    bool indented_;
};

using Staged = std::vector<std::optional<Value>>;

JsonError ReadFields(const JsonValue& object, const void* current,
                     const std::vector<const FieldInfo*>& fields, Staged& staged);

// Converts `node` for a member of type `t` whose value is now `current`. `has` false: keep it.
JsonError Convert(const JsonValue& node, const TypeInfo* t, const Value& current, Value& out, bool& has) {
    has = true;
    if (node.IsNull()) {
        if (t->kind == TypeKind::String)
            out = Value(std::string());
        else
            has = false;
        return JsonError::None;
    }
    switch (t->kind) {
        case TypeKind::Bool:
            if (node.type() != JsonValue::Type::Bool) return JsonError::WrongType;
            out = Value(node.AsBool());
            return JsonError::None;
        case TypeKind::Int:
        case TypeKind::Enum: {
            int i = 0;
            if (JsonError e = node.ToInt(i); e != JsonError::None) return e;
            out = Value(i);
            return JsonError::None;
        }
        case TypeKind::Float: {
            float f = 0;
            if (JsonError e = node.ToFloat(f); e != JsonError::None) return e;
            out = Value(f);
            return JsonError::None;
        }
        case TypeKind::Double: {
            double d = 0;
            if (JsonError e = node.ToDouble(d); e != JsonError::None) return e;
            out = Value(d);
            return JsonError::None;
        }
        case TypeKind::String:
            if (node.type() != JsonValue::Type::String) return JsonError::WrongType;
            out = Value(node.text());
            return JsonError::None;
        case TypeKind::Record: {
            if (!node.IsObject()) return JsonError::WrongType;
            // Never written through: the current value may be shared with the caller's record.
            const BoxedValue& box = current.AsRecord();
            std::shared_ptr<void> copy;
            if (box.data) {
                if (!t->cloneRecord) return JsonError::Unsupported;
                copy = t->cloneRecord(box.data.get());
            } else {
                if (!t->createRecord) return JsonError::Unsupported;
                copy = t->createRecord();
            }
            const std::vector<const FieldInfo*>& fields = JsonFields(t);
            Staged staged;
            if (JsonError e = ReadFields(node, copy.get(), fields, staged); e != JsonError::None) return e;
            for (size_t i = 0; i < fields.size(); ++i)
                if (staged[i] && !fields[i]->set(copy.get(), *staged[i])) return JsonError::WrongType;
            out = Value::Box(t, std::move(copy));
            return JsonError::None;
        }
        case TypeKind::List: {
            if (node.type() != JsonValue::Type::Array) return JsonError::WrongType;
            std::vector<Value> items;
            items.reserve(node.items().size());
            for (const JsonValue& item : node.items()) {
                Value v;
                bool present = false;
                if (JsonError e = Convert(item, t->element, Value(), v, present); e != JsonError::None)
                    return e;
                if (present) items.push_back(std::move(v));
            }
            out = Value::MakeList(std::move(items));
            return JsonError::None;
        }
        default:
            return JsonError::Unsupported;
    }
}

// Converts the members of `object` that name one of `fields`, without touching `current`.
JsonError ReadFields(const JsonValue& object, const void* current,
                     const std::vector<const FieldInfo*>& fields, Staged& staged) {
    staged.assign(fields.size(), std::nullopt);
    for (const auto& [key, node] : object.members()) {
        size_t i = 0;
        while (i < fields.size() && fields[i]->name != key) ++i;
        if (i == fields.size()) continue;
        const FieldInfo* f = fields[i];
        Value now = f->type->kind == TypeKind::Record ? f->get(current) : Value();
        Value v;
        bool has = false;
        if (JsonError e = Convert(node, f->type, now, v, has); e != JsonError::None) return e;
        if (has)
            staged[i] = std::move(v);
        else
            staged[i].reset();
    }
    return JsonError::None;
}

}  // namespace

JsonWriteResult Json::Write(const TypeInfo* type, const void* record, bool indented) {
    JsonWriteResult result;
    if (!IsRecordType(type) || !record) {
        result.error = JsonError::Unsupported;
        return result;
    }
    Writer w(indented);
    if (!w.Record(type, record, 1)) {
        result.error = w.error;
        return result;
    }
    result.text = std::move(w.out);
    return result;
}

JsonError Json::Read(std::string_view text, const TypeInfo* type, void* record) {
    if (!IsRecordType(type) || !record) return JsonError::Unsupported;
    JsonValue root;
    if (JsonError e = JsonValue::Parse(text, root); e != JsonError::None) return e;
    if (!root.IsObject()) return JsonError::NotAnObject;
    const std::vector<const FieldInfo*>& fields = JsonFields(type);
    Staged staged;
    if (JsonError e = ReadFields(root, record, fields, staged); e != JsonError::None) return e;
    // Every value was converted to its field's own type, so no set below can refuse it.
    for (size_t i = 0; i < fields.size(); ++i)
        if (staged[i]) fields[i]->set(record, *staged[i]);
    return JsonError::None;
}

bool Json::AppendString(std::string& out, std::string_view s) {
    if (!simdjson::validate_utf8(s.data(), s.size())) return false;
    static const char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + s.size() + 2);
    out += '"';
    // Runs of characters that need no escape are copied whole.
    size_t plain = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    out.append(s.data() + plain, s.size() - plain);
    out += '"';
    return true;
}

std::string Json::NumberText(float v) {
    std::string s;
    AppendNumber(s, v);
    return s;
}

std::string Json::NumberText(double v) {
    std::string s;
    AppendNumber(s, v);
    return s;
}

}  // namespace platform
