#include "Platform/Runner/ScriptInterpreter.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <istream>
#include <ostream>

#include "Platform/Core/Log.h"
#include "Platform/Input/InputService.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/UI/EventSystem.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The next word, or the text between double quotes. False when nothing is left.
bool NextToken(std::string_view& rest, std::string& token) {
    rest = Trim(rest);
    if (rest.empty()) return false;
    if (rest.front() == '"') {
        size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) close = rest.size();
        token = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(std::min(close + 1, rest.size()));
        return true;
    }
    size_t end = rest.find_first_of(" \t");
    token = std::string(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return true;
}

// The rest of the line, without surrounding quotes.
std::string RestText(std::string_view rest) {
    rest = Trim(rest);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
}

bool ParseDouble(std::string_view s, double& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool ParseLong(std::string_view s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseBool(std::string_view s, bool& out) {
    if (s == "true" || s == "True")
        out = true;
    else if (s == "false" || s == "False")
        out = false;
    else
        return false;
    return true;
}

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

bool ParseOp(std::string_view s, Op& op) {
    if (s == "==")
        op = Op::Eq;
    else if (s == "!=")
        op = Op::Ne;
    else if (s == "<")
        op = Op::Lt;
    else if (s == "<=")
        op = Op::Le;
    else if (s == ">")
        op = Op::Gt;
    else if (s == ">=")
        op = Op::Ge;
    else
        return false;
    return true;
}

template <class T>
bool Compare(const T& a, Op op, const T& b) {
    switch (op) {
        case Op::Eq:
            return a == b;
        case Op::Ne:
            return !(a == b);
        case Op::Lt:
            return a < b;
        case Op::Le:
            return a <= b;
        case Op::Gt:
            return a > b;
        case Op::Ge:
            return a >= b;
    }
    return false;
}

// The object's member holder: the object itself for "SceneObject", else its first component of
// that type. `instance` is what the reflection accessors take.
bool ResolveTarget(World& w, const std::string& path, std::string_view typeName, void*& instance,
                   const TypeInfo*& type, std::string& message) {
    SceneObject* o = w.FindByPath(path);
    if (!o) {
        message = "no object at '" + path + "'";
        return false;
    }
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) {
        message = "unknown type '" + std::string(typeName) + "'";
        return false;
    }
    if (t == TypeOf<SceneObject>()) {
        instance = o;
        type = t;
        return true;
    }
    if (!t->IsSubclassOf(TypeOf<Component>())) {
        message = "'" + std::string(typeName) + "' is not a component type";
        return false;
    }
    Component* c = o->GetComponent(t);
    if (!c) {
        message = "object '" + path + "' has no " + t->name;
        return false;
    }
    instance = c;
    type = c->GetType();
    return true;
}

bool SplitMember(const std::string& memberText, std::string& type, std::string& member) {
    size_t dot = memberText.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == memberText.size()) return false;
    type = memberText.substr(0, dot);
    member = memberText.substr(dot + 1);
    return true;
}

// Reads `text` as a value of `type`; false when it does not fit.
bool MakeArgument(const TypeInfo* type, const std::string& text, Value& out) {
    switch (type->kind) {
        case TypeKind::Int: {
            long v;
            if (!ParseLong(text, v) || v < INT_MIN || v > INT_MAX) return false;
            out = Value(static_cast<int>(v));
            return true;
        }
        case TypeKind::Float: {
            double d;
            if (!ParseDouble(text, d)) return false;
            out = Value(static_cast<float>(d));
            return true;
        }
        case TypeKind::Double: {
            double d;
            if (!ParseDouble(text, d)) return false;
            out = Value(d);
            return true;
        }
        case TypeKind::Bool: {
            bool b;
            if (!ParseBool(text, b)) return false;
            out = Value(b);
            return true;
        }
        case TypeKind::String:
            out = Value(text);
            return true;
        case TypeKind::Enum: {
            long v;
            if (ParseLong(text, v) && v >= INT_MIN && v <= INT_MAX)
                out = Value(static_cast<int>(v));
            else if (const EnumValueInfo* e = type->FindEnumValue(text))
                out = Value(e->value);
            else
                return false;
            return true;
        }
        default:
            return false;
    }
}

// Compares a read value with the expected text; false with `detail` when it does not hold.
bool CompareValue(const Value& v, const TypeInfo* type, Op op, const std::string& expected,
                  std::string& detail) {
    bool ok;
    if (v.kind() == Value::Kind::Bool) {
        bool b;
        if (!ParseBool(expected, b)) {
            detail = "'" + expected + "' is not true or false";
            return false;
        }
        if (op != Op::Eq && op != Op::Ne) {
            detail = "bools compare with == and != only";
            return false;
        }
        ok = Compare(v.AsBool(), op, b);
    } else if (v.IsNumber()) {
        double d;
        if (!ParseDouble(expected, d)) {
            const EnumValueInfo* e =
                type && type->kind == TypeKind::Enum ? type->FindEnumValue(expected) : nullptr;
            if (!e) {
                detail = "'" + expected + "' is not a number";
                return false;
            }
            d = e->value;
        }
        // A float is compared in single precision, so "0.6" matches the float 0.6f.
        if (v.kind() == Value::Kind::Float)
            ok = Compare(v.AsFloat(), op, static_cast<float>(d));
        else
            ok = Compare(v.AsDouble(), op, d);
    } else {
        if (op != Op::Eq && op != Op::Ne) {
            detail = "text compares with == and != only";
            return false;
        }
        ok = Compare(v.ToString(), op, expected);
    }
    if (!ok) detail = "the value is " + v.ToString();
    return ok;
}

}  // namespace

ScriptInterpreter::Outcome ScriptInterpreter::RunFrames(long n, std::string& message) {
    for (long i = 0; i < n; ++i)
        if (!runner_.Step()) {
            message = "the run was stopped";
            return Outcome::Stopped;
        }
    return Outcome::Continue;
}

ScriptInterpreter::Outcome ScriptInterpreter::Wait(double seconds, std::string& message) {
    double elapsed = 0;
    while (elapsed < seconds) {
        if (!runner_.Step()) {
            message = "the run was stopped";
            return Outcome::Stopped;
        }
        const TimeState& t = runner_.world()->time();
        elapsed += t.deltaTime > 0 ? t.deltaTime : t.unscaledDeltaTime;
    }
    return Outcome::Continue;
}

ScriptInterpreter::Outcome ScriptInterpreter::Execute(std::string_view lineText, std::string& message) {
    std::string_view rest = Trim(lineText);
    if (rest.empty() || rest.front() == '#') return Outcome::Continue;
    const std::string line(rest);
    auto fail = [&](std::string why) {
        message = std::move(why);
        return Outcome::Failed;
    };
    auto expectFailed = [&](const std::string& detail) {
        return fail("expectation failed: " + line + ": " + detail);
    };

    std::string verb;
    NextToken(rest, verb);
    if (verb == "quit") return Outcome::Quit;
    if (verb == "restart")
        return runner_.Restart() ? Outcome::Continue : fail("restart: the first scene did not load");
    World* w = runner_.world();
    if (!w) return fail("there is no world");
    if (verb == "status") {
        runner_.out() << runner_.StatusLine() << "\n";
        return Outcome::Continue;
    }
    if (verb == "wait") {
        std::string t;
        double s;
        if (!NextToken(rest, t) || !ParseDouble(t, s) || s < 0 || !Trim(rest).empty())
            return fail("wait needs a number of seconds (0 or more)");
        return Wait(s, message);
    }
    if (verb == "frames") {
        std::string t;
        long n;
        if (!NextToken(rest, t) || !ParseLong(t, n) || n < 0 || !Trim(rest).empty())
            return fail("frames needs a whole number (0 or more)");
        return RunFrames(n, message);
    }
    if (verb == "key") {
        std::string name;
        KeyCode key;
        if (!NextToken(rest, name) || !Trim(rest).empty()) return fail("key needs one key name");
        if (!ParseKeyCode(name, key)) return fail("unknown key '" + name + "'");
        w->Service<InputService>().PressKey(key);
        return Outcome::Continue;
    }
    if (verb == "click") {
        std::string path = RestText(rest);
        if (path.empty()) return fail("click needs an object path");
        if (!EventSystem::Click(*w, path)) return fail("click: no object at '" + path + "'");
        return Outcome::Continue;
    }
    if (verb == "call") {
        std::string path, memberText, typeName, method;
        if (!NextToken(rest, path) || !NextToken(rest, memberText) || !SplitMember(memberText, typeName, method))
            return fail("call needs <object path> <Type>.<Method> [argument]");
        std::string argText = RestText(rest);
        bool hasArg = !Trim(rest).empty();
        void* instance = nullptr;
        const TypeInfo* type = nullptr;
        std::string why;
        if (!ResolveTarget(*w, path, typeName, instance, type, why)) return fail("call: " + why);
        const MethodInfo* m = type->FindMethod(method, hasArg ? 1 : 0, kPublic | kAnyBinding);
        if (!m)
            return fail("call: " + type->name + " has no public method " + method + " with " +
                        (hasArg ? "one parameter" : "no parameter"));
        Value arg, result;
        if (hasArg && !MakeArgument(m->parameters[0], argText, arg))
            return fail("call: '" + argText + "' does not fit the parameter of " + method);
        if (!m->invoke(instance, hasArg ? std::span<const Value>(&arg, 1) : std::span<const Value>(),
                       &result))
            return fail("call: the argument does not fit " + method);
        if (!result.IsNone()) runner_.out() << method << " -> " << result.ToString() << "\n";
        return Outcome::Continue;
    }
    if (verb == "expect") {
        std::string what;
        NextToken(rest, what);
        if (what == "scene") {
            std::string name = RestText(rest);
            Scene* s = w->activeScene();
            std::string actual = s ? s->name() : std::string();
            if (actual != name) return expectFailed("the active scene is '" + actual + "'");
            return Outcome::Continue;
        }
        if (what == "log") {
            std::string text = RestText(rest);
            for (const std::string& l : runner_.logLines())
                if (l.find(text) != std::string::npos) return Outcome::Continue;
            return expectFailed("no log line contains it");
        }
        if (what == "count") {
            std::string typeName, opText, nText;
            Op op;
            long n;
            if (!NextToken(rest, typeName) || !NextToken(rest, opText) || !NextToken(rest, nText) ||
                !ParseOp(opText, op) || !ParseLong(nText, n))
                return fail("expect count needs <Type> <op> <n>");
            const TypeInfo* t = TypeRegistry::Find(typeName);
            if (!t || !t->IsSubclassOf(TypeOf<Component>()))
                return fail("expect count: unknown component type '" + typeName + "'");
            long count = static_cast<long>(w->CountByType(t, false));
            if (!Compare(count, op, n)) return expectFailed("the count is " + std::to_string(count));
            return Outcome::Continue;
        }
        if (what == "field") {
            std::string path, memberText, typeName, member, opText;
            Op op;
            if (!NextToken(rest, path) || !NextToken(rest, memberText) || !SplitMember(memberText, typeName, member) ||
                !NextToken(rest, opText) || !ParseOp(opText, op))
                return fail("expect field needs <object path> <Type>.<member> <op> <value>");
            std::string expected = RestText(rest);
            void* instance = nullptr;
            const TypeInfo* type = nullptr;
            std::string why;
            if (!ResolveTarget(*w, path, typeName, instance, type, why)) return expectFailed(why);
            Value v;
            const TypeInfo* memberType = nullptr;
            if (const FieldInfo* f = type->FindField(member, kAllMembers); f && f->get) {
                v = f->get(instance);
                memberType = f->type;
            } else if (const PropertyInfo* p = type->FindProperty(member, kAllMembers); p && p->CanRead()) {
                v = p->get(instance);
                memberType = p->type;
            } else {
                return fail("expect field: " + type->name + " has no readable member '" + member + "'");
            }
            std::string detail;
            if (!CompareValue(v, memberType, op, expected, detail)) return expectFailed(detail);
            return Outcome::Continue;
        }
        return fail("unknown expectation '" + what + "' (scene, log, count, field)");
    }
    return fail("unknown command '" + verb + "'");
}

int ScriptInterpreter::RunScript(std::string_view text) {
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++lineNumber;
        std::string message;
        switch (Execute(line, message)) {
            case Outcome::Continue:
                break;
            case Outcome::Quit:
            case Outcome::Stopped:
                return 0;
            case Outcome::Failed:
                runner_.err() << "Script line " << lineNumber << ": " << message << "\n";
                return 1;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return 0;
}

int ScriptInterpreter::RunInteractive(std::istream& in) {
    bool failed = false;
    int lineNumber = 0;
    std::string line;
    while (!runner_.ShouldStop() && std::getline(in, line)) {
        ++lineNumber;
        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        std::string message;
        Outcome o = Execute(line, message);
        if (o == Outcome::Failed) {
            runner_.err() << "Script line " << lineNumber << ": " << message << "\n";
            failed = true;
        }
        if (o == Outcome::Quit || o == Outcome::Stopped) break;
        std::string_view probe = trimmed;
        std::string verb;
        if (NextToken(probe, verb) && verb == "status") continue;  // it printed the line itself
        runner_.out() << (runner_.world() ? runner_.StatusLine() : std::string("no world")) << std::endl;
    }
    return failed ? 1 : 0;
}

}  // namespace platform
