/*
 * Converts between the text of a script and reflected values, in both directions. Parse chooses by
 * the wanted type's kind, hands tuples and named assets to ParseRecord and scene references to
 * ParseObject, and calls itself for the items of a list. Format goes the other way and uses
 * Numbers to flatten vectors, quaternions and colours in the order in which ParseRecord reads
 * them. The small number parsers underneath are strict: the text must be consumed to its end.
 * Nothing is kept between calls, as the world and the callback maker arrive in the context.
 */
#include "Platform/Runner/ScriptValues.h"

#include <cxxabi.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Platform/Core/Color.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Reflection/FunctionValue.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptCommands.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    return ScriptLine::Trim(s);
}

// The count of numbers in a tuple of this type. 0 means that the type is not written as a tuple,
// which sends ParseRecord to the named assets.
int Arity(const TypeInfo* t) {
    if (t == TypeOf<Vector2>()) return 2;
    if (t == TypeOf<Vector3>()) return 3;
    if (t == TypeOf<Vector4>() || t == TypeOf<Quaternion>() || t == TypeOf<Color>()) return 4;
    return 0;
}

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// Removes one outer pair of quotes after trimming. Inner quotes stay and no escapes are read; a
// lone quote mark is too short to be a pair and is kept.
std::string Unquoted(std::string_view text) {
    text = Trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// "N17DifficultyManager10DifficultyE" -> "DifficultyManager.Difficulty".
std::string Demangled(const std::string& mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer has to be released with
    // std::free and not with delete.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                             std::free);
    std::string s = status == 0 && d ? std::string(d.get()) : mangled;
    // The namespaces go first because their patterns contain `::`, which the next loop turns into
    // dots. `platform::Foo::Bar` becomes `Foo::Bar` and then `Foo.Bar`.
    for (const char* ns : {"(anonymous namespace)::", "platform::", "std::"})
        for (size_t at; (at = s.find(ns)) != std::string::npos;) s.erase(at, std::string_view(ns).size());
    for (size_t at; (at = s.find("::")) != std::string::npos;) s.replace(at, 2, ".");
    return s;
}

Result<Value> ParseRecord(const TypeInfo* type, std::string_view text) {
    const int arity = Arity(type);
    auto no = [&](std::string what) { return DataError(Quoted(text) + " is not " + std::move(what)); };
    if (arity == 0) {
        // A named asset (a material, a texture, a clip) by its name.
        if (type->findNamedAsset) {
            std::string name = Unquoted(text);
            // Both spellings mean no asset and give an empty value without a lookup, whereas an
            // unknown name is an error.
            if (name == "null" || name.empty()) return Value();
            std::shared_ptr<void> found = type->findNamedAsset(name);
            if (!found) return DataError("no " + ScriptValues::TypeName(type) + " is named " + Quoted(name));
            return Value::Box(type, std::move(found));
        }
        return DataError("a " + ScriptValues::TypeName(type) + " cannot be written in a script");
    }
    std::vector<double> n;
    // ParseNumbers also accepts a bare number, so the bracket is checked separately and `5` is no
    // vector. It runs first and fails on blank text, so front() has a character to look at.
    if (!ScriptValues::ParseNumbers(text, n) || text.empty() || Trim(text).front() != '(')
        return no("a tuple such as " + std::string(arity == 2   ? "(1, 2)"
                                                   : arity == 3 ? "(1, 2, 3)"
                                                                : "(1, 2, 3, 4)"));
    // Three numbers are allowed for two of the four-number types: as Euler angles for a
    // quaternion, and as a colour without its alpha.
    const bool euler = type == TypeOf<Quaternion>() && n.size() == 3;
    const bool opaque = type == TypeOf<Color>() && n.size() == 3;
    if (static_cast<int>(n.size()) != arity && !euler && !opaque)
        return no(std::to_string(arity) + " numbers" +
                  (type == TypeOf<Quaternion>() ? " (or 3 Euler angles)"
                   : type == TypeOf<Color>()    ? " (or 3, alpha 1)"
                                                : ""));
    // The last default of 1 is the alpha of a three-number colour: `(1, 0.5, 0)` fills the array
    // as 1, 0.5, 0, 1.
    float f[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n.size(); ++i) {
        f[i] = static_cast<float>(n[i]);
        // A number can be finite as a double and still too large for a float, such as 1e39.
        if (!std::isfinite(f[i])) return no("in the float range");
    }
    if (type == TypeOf<Vector2>()) return ValueTraits<Vector2>::To(Vector2(f[0], f[1]));
    if (type == TypeOf<Vector3>()) return ValueTraits<Vector3>::To(Vector3(f[0], f[1], f[2]));
    if (type == TypeOf<Vector4>()) return ValueTraits<Vector4>::To(Vector4(f[0], f[1], f[2], f[3]));
    if (type == TypeOf<Color>()) return ValueTraits<Color>::To(Color{f[0], f[1], f[2], f[3]});
    if (euler) return ValueTraits<Quaternion>::To(EulerToQuat(Vector3(f[0], f[1], f[2])));
    // Scripts write x, y, z, w, but this constructor takes w first: `(0, 0, 0, 1)` becomes
    // Quaternion(1, 0, 0, 0).
    return ValueTraits<Quaternion>::To(Quaternion(f[3], f[0], f[1], f[2]));
}

Result<Value> ParseObject(const TypeInfo* type, std::string_view text, World* world) {
    std::string path = Unquoted(text);
    // Tested before the world, so `null` can be written even where there is no world.
    if (path == "null") return Value();
    if (!world) return DataError("there is no world to find " + Quoted(path) + " in");
    Result<SceneObject*> o = ObjectPath::Resolve(*world, path);
    if (!o) return o.error();
    // A reference type wraps the type it points to, and that inner type decides what is looked for
    // on the object.
    const TypeInfo* target = type->kind == TypeKind::Ref ? type->element : type;
    // A reference with no known target, or one to SceneObject or Object, takes the scene object
    // itself. Other targets are looked up as a component on it.
    if (!target || target->IsSubclassOf(TypeOf<SceneObject>()) || target == TypeOf<Object>())
        return Value::FromObject(*o);
    Component* c = (*o)->GetComponent(target);
    if (!c) return DataError("object " + Quoted(path) + " has no " + ScriptValues::TypeName(target));
    return Value::FromObject(c);
}

}  // namespace

bool ScriptValues::ParseDouble(std::string_view s, double& out) {
    // from_chars does not accept a leading plus sign, so it is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use, so `12abc` is caught by the end
    // check, and it reads `inf` and `nan`, which isfinite turns down. `out` may already be written
    // when this returns false.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool ScriptValues::ParseLong(std::string_view s, long& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // `3.0` fails because reading stops at the point, and a number too large for long fails
    // through ec.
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

bool ScriptValues::ParseFraction(std::string_view s, double& out) {
    size_t slash = s.find('/');
    // Text without a slash is read as a plain number.
    if (slash == std::string_view::npos) return ParseDouble(s, out);
    double num, den;
    // `1/4` gives 0.25. The parts are not trimmed, so `1 / 4` is refused, and in `1/2/4` the
    // second part, `2/4`, is not a number.
    if (!ParseDouble(s.substr(0, slash), num) || !ParseDouble(s.substr(slash + 1), den) || den == 0)
        return false;
    out = num / den;
    // Two finite numbers can still overflow when divided, as 1e308/1e-10 does.
    return std::isfinite(out);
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
            // Without a comma, substr(0, npos) takes all that is left, so the last number needs no
            // special case. `(1, 2)` reads 1, then 2, and returns; `(1,)` fails on the empty text
            // after the comma. On failure `out` may hold the numbers read so far.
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

Result<Value> ScriptValues::Parse(const TypeInfo* type, std::string_view text,
                                  const ScriptValueContext& context) {
    auto no = [&](std::string what) { return DataError(Quoted(text) + " is not " + std::move(what)); };
    // Callbacks are recognised by the type itself, before the switch on its kind.
    if (type == TypeOf<Action>()) {
        std::string name = Unquoted(text);
        if (name == "null") return Value();
        if (name.empty() || !context.callback)
            return DataError("a callback is written as a name, such as done");
        return ValueTraits<Action>::To(context.callback(name));
    }
    switch (type->kind) {
        case TypeKind::Int: {
            long v;
            // A long can be wider than an int, so the range is checked before the cast. The parse
            // must stay first in the chain, as v has no value when it fails.
            if (!ParseLong(text, v) || v < INT_MIN || v > INT_MAX)
                return no("a whole number in the int range");
            return Value(static_cast<int>(v));
        }
        case TypeKind::Float: {
            double d;
            if (!ParseDouble(text, d)) return no("a number");
            if (!std::isfinite(static_cast<float>(d))) return no("in the float range");
            return Value(static_cast<float>(d));
        }
        case TypeKind::Double: {
            double d;
            if (!ParseDouble(text, d)) return no("a number");
            return Value(d);
        }
        case TypeKind::Bool: {
            bool b;
            if (!ParseBool(text, b)) return no("true or false");
            return Value(b);
        }
        case TypeKind::String:
            // The text is kept exactly as given, quotes and spaces included; removing quotes is up
            // to the caller.
            return Value(std::string(text));
        case TypeKind::Enum: {
            long v;
            // A number is accepted even if no named value has it, and Format then prints it as a
            // number. Names are tried only after that.
            if (ParseLong(text, v) && v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
            if (const EnumValueInfo* e = type->FindEnumValue(text)) return Value(e->value);
            std::vector<std::string> names;
            for (const EnumValueInfo& e : type->enumValues) names.push_back(e.name);
            return DataError(Quoted(text) + " is not a value of " + TypeName(type) +
                             NameSuggestions::Hint(text, names));
        }
        case TypeKind::Record:
            return ParseRecord(type, text);
        case TypeKind::Ref:
        case TypeKind::Object:
            return ParseObject(type, text, context.world);
        case TypeKind::List: {
            std::string_view t = Trim(text);
            // `null` gives an empty list here, not the empty value it gives for objects and
            // assets.
            if (t == "null" || t == "[]") return Value::MakeList({});
            if (t.size() < 2 || t.front() != '[' || t.back() != ']')
                return no("a list such as [a, b] (of " + TypeName(type->element) + ")");
            std::vector<Value> items;
            size_t index = 0;
            for (std::string_view item : ScriptLine::SplitItems(t)) {
                ++index;
                // The String case does not remove quotes, so it is done here for lists of text.
                const bool isText = type->element && type->element->kind == TypeKind::String;
                const std::string itemText = isText ? Unquoted(item) : std::string(item);
                Result<Value> v = Parse(type->element, itemText, context);
                if (!v) {
                    // Items are counted from 1. In nested lists each level adds its own prefix,
                    // giving `item 2 of the list: item 1 of the list: ...`. One bad item fails the
                    // whole list.
                    v.error().message =
                        "item " + std::to_string(index) + " of the list: " + v.error().message;
                    return v.error();
                }
                items.push_back(std::move(*v));
            }
            return Value::MakeList(std::move(items));
        }
        default:
            return DataError("a " + TypeName(type) + " cannot be written in a script");
    }
}

std::string ScriptValues::TypeName(const TypeInfo* type) {
    if (!type) return "value";
    if (type == TypeOf<Action>()) return "callback";
    switch (type->kind) {
        case TypeKind::Void:
            return "nothing";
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
        case TypeKind::List:
            return "list of " + TypeName(type->element);
        case TypeKind::Ref:
            return TypeName(type->element) + " reference";
        default:
            break;
    }
    // Only registered types carry a name fit for messages as it stands; the rest go through
    // Demangled, which returns a name it cannot demangle without failing.
    if (type->registered) return type->name;
    if (type->name == "EventList") return "event list";
    return Demangled(type->name);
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
    // The box holds an untyped pointer, so each cast relies on the type comparison just before it.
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
    } else if (b.type == TypeOf<Color>()) {
        auto* p = static_cast<const Color*>(b.data.get());
        out = {p->r, p->g, p->b, p->a};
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
            // An enum value is stored as a plain int, so its name can be found only when the
            // caller passes the type. Without a match the number is printed.
            if (type && type->kind == TypeKind::Enum)
                for (const EnumValueInfo& e : type->enumValues)
                    if (e.value == v.AsInt()) return e.name;
            return v.ToString();
        case Value::Kind::Record: {
            const BoxedValue& b = v.AsRecord();
            if (!b.data || !b.type) return "null";
            std::vector<double> n;
            if (Numbers(v, n)) {
                std::string s = "(";
                for (size_t i = 0; i < n.size(); ++i)
                    s += (i ? ", " : "") + FormatFloat(static_cast<float>(n[i]));
                return s + ")";
            }
            if (b.type == TypeOf<Action>()) return "callback";
            // A named asset by its name.
            if (b.type->flags & kTypeNamedAsset) {
                if (const FieldInfo* name = b.type->FindField("name"); name && name->get)
                    return name->get(b.data.get()).ToString();
                if (const PropertyInfo* name = b.type->FindProperty("name"); name && name->CanRead())
                    return name->get(b.data.get()).ToString();
            }
            // Other records: their readable fields, as a script would write each.
            std::string s = "{";
            bool first = true;
            for (const FieldInfo* f : b.type->InstanceFields()) {
                // Skipped before `first` is cleared, so an unreadable field at the front leaves no
                // stray comma.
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
                // The element type is passed down so that enum items print by name; without a list
                // type they print as numbers.
                s += Format(item, type && type->kind == TypeKind::List ? type->element : nullptr);
            }
            return s + "]";
        }
        default:
            return v.ToString();
    }
}

}  // namespace platform
