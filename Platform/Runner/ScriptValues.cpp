#include "Platform/Runner/ScriptValues.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "Platform/Core/Component.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptCommands.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    return ScriptLine::Trim(s);
}

int Arity(const TypeInfo* t) {
    if (t == TypeOf<Vector2>()) return 2;
    if (t == TypeOf<Vector3>()) return 3;
    if (t == TypeOf<Vector4>() || t == TypeOf<Quaternion>()) return 4;
    return 0;
}

std::string Tuple(std::initializer_list<float> values) {
    std::string s = "(";
    bool first = true;
    for (float f : values) {
        if (!first) s += ", ";
        first = false;
        s += FormatFloat(f);
    }
    return s + ")";
}

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

}  // namespace

bool ScriptValues::ParseDouble(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool ScriptValues::ParseLong(std::string_view s, long& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ScriptValues::ParseBool(std::string_view s, bool& out) {
    if (s == "true" || s == "True")
        out = true;
    else if (s == "false" || s == "False")
        out = false;
    else
        return false;
    return true;
}

bool ScriptValues::ParseNumbers(std::string_view text, std::vector<double>& out) {
    out.clear();
    text = Trim(text);
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        std::string_view inner = text.substr(1, text.size() - 2);
        if (Trim(inner).empty()) return false;
        while (true) {
            size_t comma = inner.find(',');
            double d;
            if (!ParseDouble(Trim(inner.substr(0, comma)), d)) return false;
            out.push_back(d);
            if (comma == std::string_view::npos) return true;
            inner = inner.substr(comma + 1);
        }
    }
    double d;
    if (!ParseDouble(text, d)) return false;
    out.push_back(d);
    return true;
}

bool ScriptValues::Parse(const TypeInfo* type, std::string_view text, World* world, Value& out,
                         std::string& why) {
    auto no = [&](std::string what) {
        why = Quoted(text) + " is not " + std::move(what);
        return false;
    };
    switch (type->kind) {
        case TypeKind::Int: {
            long v;
            if (!ParseLong(text, v) || v < INT_MIN || v > INT_MAX)
                return no("a whole number in the int range");
            out = Value(static_cast<int>(v));
            return true;
        }
        case TypeKind::Float: {
            double d;
            if (!ParseDouble(text, d)) return no("a number");
            if (!std::isfinite(static_cast<float>(d))) return no("in the float range");
            out = Value(static_cast<float>(d));
            return true;
        }
        case TypeKind::Double: {
            double d;
            if (!ParseDouble(text, d)) return no("a number");
            out = Value(d);
            return true;
        }
        case TypeKind::Bool: {
            bool b;
            if (!ParseBool(text, b)) return no("true or false");
            out = Value(b);
            return true;
        }
        case TypeKind::String:
            out = Value(std::string(text));
            return true;
        case TypeKind::Enum: {
            long v;
            if (ParseLong(text, v) && v >= INT_MIN && v <= INT_MAX) {
                out = Value(static_cast<int>(v));
                return true;
            }
            if (const EnumValueInfo* e = type->FindEnumValue(text)) {
                out = Value(e->value);
                return true;
            }
            std::vector<std::string> names;
            for (const EnumValueInfo& e : type->enumValues) names.push_back(e.name);
            why = Quoted(text) + " is not a value of " + type->name + NameSuggestions::Hint(text, names);
            return false;
        }
        case TypeKind::Record: {
            const int arity = Arity(type);
            if (arity == 0) {
                why = "a " + type->name + " cannot be written in a script";
                return false;
            }
            std::vector<double> n;
            if (!ParseNumbers(text, n) || text.empty() || Trim(text).front() != '(')
                return no("a tuple such as " + std::string(arity == 2   ? "(1, 2)"
                                                           : arity == 3 ? "(1, 2, 3)"
                                                                        : "(1, 2, 3, 4)"));
            const bool euler = type == TypeOf<Quaternion>() && n.size() == 3;
            if (static_cast<int>(n.size()) != arity && !euler)
                return no(std::to_string(arity) + " numbers" +
                          (type == TypeOf<Quaternion>() ? " (or 3 Euler angles)" : ""));
            float f[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < n.size(); ++i) {
                f[i] = static_cast<float>(n[i]);
                if (!std::isfinite(f[i])) return no("in the float range");
            }
            if (type == TypeOf<Vector2>())
                out = ValueTraits<Vector2>::To(Vector2(f[0], f[1]));
            else if (type == TypeOf<Vector3>())
                out = ValueTraits<Vector3>::To(Vector3(f[0], f[1], f[2]));
            else if (type == TypeOf<Vector4>())
                out = ValueTraits<Vector4>::To(Vector4(f[0], f[1], f[2], f[3]));
            else if (euler)
                out = ValueTraits<Quaternion>::To(EulerToQuat(Vector3(f[0], f[1], f[2])));
            else
                out = ValueTraits<Quaternion>::To(Quaternion(f[3], f[0], f[1], f[2]));
            return true;
        }
        case TypeKind::Ref:
        case TypeKind::Object: {
            if (text == "null") {
                out = Value();
                return true;
            }
            if (!world) {
                why = "there is no world to find " + Quoted(text) + " in";
                return false;
            }
            SceneObject* o = ObjectPath::Resolve(*world, text, why);
            if (!o) return false;
            const TypeInfo* target = type->kind == TypeKind::Ref ? type->element : type;
            if (!target || target->IsSubclassOf(TypeOf<SceneObject>()) || target == TypeOf<Object>()) {
                out = Value::FromObject(o);
                return true;
            }
            Component* c = o->GetComponent(target);
            if (!c) {
                why = "object " + Quoted(text) + " has no " + target->name;
                return false;
            }
            out = Value::FromObject(c);
            return true;
        }
        default:
            why = "a " + type->name + " cannot be written in a script";
            return false;
    }
}

bool ScriptValues::Numbers(const Value& v, std::vector<double>& out) {
    out.clear();
    if (v.IsNumber()) {
        out.push_back(v.kind() == Value::Kind::Float ? static_cast<double>(v.AsFloat()) : v.AsDouble());
        return true;
    }
    if (v.kind() != Value::Kind::Record) return false;
    const BoxedValue& b = v.AsRecord();
    if (!b.data) return false;
    if (b.type == TypeOf<Vector2>()) {
        auto* p = static_cast<const Vector2*>(b.data.get());
        out = {p->x, p->y};
    } else if (b.type == TypeOf<Vector3>()) {
        auto* p = static_cast<const Vector3*>(b.data.get());
        out = {p->x, p->y, p->z};
    } else if (b.type == TypeOf<Vector4>()) {
        auto* p = static_cast<const Vector4*>(b.data.get());
        out = {p->x, p->y, p->z, p->w};
    } else if (b.type == TypeOf<Quaternion>()) {
        auto* p = static_cast<const Quaternion*>(b.data.get());
        out = {p->x, p->y, p->z, p->w};
    } else {
        return false;
    }
    return true;
}

std::string ScriptValues::Format(const Value& v, const TypeInfo* type) {
    switch (v.kind()) {
        case Value::Kind::Bool:
            return v.AsBool() ? "true" : "false";
        case Value::Kind::Int:
            if (type && type->kind == TypeKind::Enum)
                for (const EnumValueInfo& e : type->enumValues)
                    if (e.value == v.AsInt()) return e.name;
            return v.ToString();
        case Value::Kind::Record: {
            const BoxedValue& b = v.AsRecord();
            if (b.data && b.type == TypeOf<Vector2>()) {
                auto* p = static_cast<const Vector2*>(b.data.get());
                return Tuple({p->x, p->y});
            }
            if (b.data && b.type == TypeOf<Vector3>()) {
                auto* p = static_cast<const Vector3*>(b.data.get());
                return Tuple({p->x, p->y, p->z});
            }
            if (b.data && b.type == TypeOf<Vector4>()) {
                auto* p = static_cast<const Vector4*>(b.data.get());
                return Tuple({p->x, p->y, p->z, p->w});
            }
            if (b.data && b.type == TypeOf<Quaternion>()) {
                auto* p = static_cast<const Quaternion*>(b.data.get());
                return Tuple({p->x, p->y, p->z, p->w});
            }
            if (!b.data || !b.type) return "null";
            // Other records: their readable fields, as a script would write each.
            std::string s = "{";
            bool first = true;
            for (const FieldInfo* f : b.type->InstanceFields()) {
                if (!f->get) continue;
                if (!first) s += ", ";
                first = false;
                s += f->name + ": " + Format(f->get(b.data.get()), f->type);
            }
            return s + "}";
        }
        case Value::Kind::List: {
            std::string s = "[";
            bool first = true;
            for (const Value& item : v.AsList()) {
                if (!first) s += ", ";
                first = false;
                s += Format(item, type && type->kind == TypeKind::List ? type->element : nullptr);
            }
            return s + "]";
        }
        default:
            return v.ToString();
    }
}

}  // namespace platform
