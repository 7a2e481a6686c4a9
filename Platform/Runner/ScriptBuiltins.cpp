#include "Platform/Runner/ScriptBuiltins.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Platform/Core/Component.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Input/InputService.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptCommands.h"
#include "Platform/Runner/ScriptValues.h"
#include "Platform/Scenes/SceneRegistry.h"
#include "Platform/UI/EventSystem.h"

namespace platform {
namespace {

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// ---------------------------------------------------------------- operators

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Near };

const std::vector<std::string>& OpNames() {
    static const std::vector<std::string> names = {"==", "!=", "<", "<=", ">", ">=", "~="};
    return names;
}

bool ParseOp(std::string_view s, Op& op) {
    const auto& names = OpNames();
    auto it = std::find(names.begin(), names.end(), s);
    if (it == names.end()) return false;
    op = static_cast<Op>(it - names.begin());
    return true;
}

std::string UnknownOp(std::string_view s) {
    return "unknown operator " + Quoted(s) + NameSuggestions::Hint(s, OpNames());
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
        case Op::Near:
            return a == b;
    }
    return false;
}

// ---------------------------------------------------------------- targets and members

std::vector<std::string> ComponentTypeNames() {
    std::vector<std::string> names{"SceneObject"};
    for (const TypeInfo* t : TypeRegistry::All())
        if (t->IsSubclassOf(TypeOf<Component>()) &&
            std::find(names.begin(), names.end(), t->name) == names.end())
            names.push_back(t->name);
    return names;
}

// The member holder a `<Type>.<member>` names on an object.
struct Target {
    void* instance = nullptr;
    const TypeInfo* type = nullptr;
};

bool SplitMember(const std::string& text, std::string& type, std::string& member) {
    size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
    type = text.substr(0, dot);
    member = text.substr(dot + 1);
    return true;
}

bool Resolve(World& w, const std::string& path, const std::string& typeName, Target& out, std::string& why) {
    SceneObject* o = ObjectPath::Resolve(w, path, why);
    if (!o) return false;
    std::vector<std::string> present{"SceneObject"};
    for (Component* c : o->components()) present.push_back(c->GetType()->name);
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) {
        std::vector<std::string> near = NameSuggestions::Nearest(typeName, present);
        why = "unknown type " + Quoted(typeName) +
              (near.empty() ? NameSuggestions::Hint(typeName, ComponentTypeNames(), 0)
                            : NameSuggestions::Hint(typeName, present, 0)) +
              " (object " + Quoted(path) + " has: " +
              [&] {
                  std::string s;
                  for (size_t i = 0; i < present.size(); ++i) s += (i ? ", " : "") + present[i];
                  return s;
              }() +
              ")";
        return false;
    }
    if (t == TypeOf<SceneObject>()) {
        out = {o, t};
        return true;
    }
    if (!t->IsSubclassOf(TypeOf<Component>())) {
        why = Quoted(typeName) + " is not a component type";
        return false;
    }
    Component* c = o->GetComponent(t);
    if (!c) {
        std::string has;
        for (size_t i = 0; i < present.size(); ++i) has += (i ? ", " : "") + present[i];
        why = "object " + Quoted(path) + " has no " + t->name + " (it has: " + has + ")";
        return false;
    }
    out = {c, c->GetType()};
    return true;
}

enum class Want { Read, Write, Call };

std::vector<std::string> MemberNames(const TypeInfo* type, Want want) {
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    for (const TypeInfo* t = type; t; t = t->base) {
        if (want == Want::Call) {
            for (const MethodInfo& m : t->methods)
                if (m.isPublic) add(m.name);
            continue;
        }
        for (const FieldInfo& f : t->fields)
            if (!f.isStatic && (want == Want::Read ? static_cast<bool>(f.get) : static_cast<bool>(f.set)))
                add(f.name);
        for (const PropertyInfo& p : t->properties)
            if (!p.isStatic && (want == Want::Read ? p.CanRead() : p.CanWrite())) add(p.name);
    }
    return names;
}

std::string NoMember(const TypeInfo* type, const std::string& member, Want want) {
    const char* what = want == Want::Read    ? "readable member"
                       : want == Want::Write ? "writable member"
                                             : "public method";
    return type->name + " has no " + what + " " + Quoted(member) +
           NameSuggestions::Hint(member, MemberNames(type, want), 16);
}

// Reads a member; false with `why` when there is none.
bool ReadMember(const Target& t, const std::string& member, Value& v, const TypeInfo*& memberType,
                std::string& why) {
    if (const FieldInfo* f = t.type->FindField(member, kAnyAccess | kInstance); f && f->get) {
        v = f->get(t.instance);
        memberType = f->type;
        return true;
    }
    if (const PropertyInfo* p = t.type->FindProperty(member, kAnyAccess | kInstance); p && p->CanRead()) {
        v = p->get(t.instance);
        memberType = p->type;
        return true;
    }
    why = NoMember(t.type, member, Want::Read);
    return false;
}

// "<path> <Type>.<member>" at the start of a line; false with `why` naming the bad part.
bool ReadTarget(ScriptLine& line, const char* usage, std::string& path, std::string& typeName,
                std::string& member, Target& target, std::string& why) {
    std::string memberText;
    if (!line.Next(path) || !line.Next(memberText) || !SplitMember(memberText, typeName, member)) {
        why = std::string("write ") + usage;
        return false;
    }
    return Resolve(*line.world(), path, typeName, target, why);
}

// ---------------------------------------------------------------- comparisons

// Compares a member's value with the text a script expects; the detail says what was found.
bool CompareValue(const Value& v, const TypeInfo* type, Op op, const std::string& expected, double tolerance,
                  bool& held, std::string& why) {
    std::vector<double> have, want;
    const bool enumType = type && type->kind == TypeKind::Enum;
    if (v.kind() == Value::Kind::Bool) {
        bool b;
        if (!ScriptValues::ParseBool(expected, b))
            return why = Quoted(expected) + " is not true or false", false;
        if (op != Op::Eq && op != Op::Ne) return why = "bools compare with == and != only", false;
        held = Compare(v.AsBool(), op, b);
        return true;
    }
    if (enumType && !ScriptValues::ParseNumbers(expected, want)) {
        const EnumValueInfo* e = type->FindEnumValue(expected);
        if (!e) {
            std::vector<std::string> names;
            for (const EnumValueInfo& ev : type->enumValues) names.push_back(ev.name);
            return why = Quoted(expected) + " is not a value of " + type->name +
                         NameSuggestions::Hint(expected, names),
                   false;
        }
        if (op != Op::Eq && op != Op::Ne)
            return why = "enum values compare by name with == and != only", false;
        held = Compare(v.AsInt(), op, e->value);
        return true;
    }
    if (ScriptValues::Numbers(v, have)) {
        if (!ScriptValues::ParseNumbers(expected, want))
            return why = Quoted(expected) + " is not " +
                         (have.size() == 1 ? "a number" : "a tuple such as (1, 2, 3)"),
                   false;
        if (want.size() != have.size())
            return why = "the value has " + std::to_string(have.size()) + " numbers, " + Quoted(expected) +
                         " has " + std::to_string(want.size()),
                   false;
        if (have.size() > 1 && op != Op::Eq && op != Op::Ne && op != Op::Near)
            return why = "vectors compare with ==, != and ~= only", false;
        const bool single = v.kind() == Value::Kind::Float || (v.kind() == Value::Kind::Record);
        bool all = true, any = false;
        for (size_t i = 0; i < have.size(); ++i) {
            bool ok;
            if (op == Op::Near)
                ok = std::fabs(have[i] - want[i]) <= tolerance;
            else if (single)  // a float is compared in single precision, so "0.6" matches 0.6f
                ok = Compare(static_cast<float>(have[i]), op == Op::Ne ? Op::Eq : op,
                             static_cast<float>(want[i]));
            else
                ok = Compare(have[i], op == Op::Ne ? Op::Eq : op, want[i]);
            all = all && ok;
            any = any || !ok;
        }
        held = op == Op::Ne ? any : all;
        return true;
    }
    if (op != Op::Eq && op != Op::Ne) return why = "text compares with == and != only", false;
    held = Compare(ScriptValues::Format(v, type), op, expected);
    return true;
}

// ---------------------------------------------------------------- the commands

// Runs frames while `more` says so after each; Stopped when the run has to end first.
template <class More>
ScriptOutcome RunFramesWhile(ScriptLine& line, More more) {
    while (more()) {
        if (!line.runner().Step()) {
            line.Fail("the run was stopped");
            return ScriptOutcome::Stopped;
        }
    }
    return ScriptOutcome::Continue;
}

ScriptOutcome Wait(ScriptLine& line) {
    std::string t;
    double seconds;
    if (!line.Next(t) || !ScriptValues::ParseDouble(t, seconds) || seconds < 0 || !line.AtEnd())
        return line.Fail("wait needs a number of seconds (0 or more): wait <seconds>");
    double elapsed = 0;
    bool first = true;
    return RunFramesWhile(line, [&] {
        if (!first) {
            const TimeState& ts = line.world()->time();
            elapsed += ts.deltaTime > 0 ? ts.deltaTime : ts.unscaledDeltaTime;
        }
        first = false;
        return elapsed < seconds;
    });
}

ScriptOutcome Frames(ScriptLine& line) {
    std::string t;
    long n;
    if (!line.Next(t) || !ScriptValues::ParseLong(t, n) || n < 0 || !line.AtEnd())
        return line.Fail("frames needs a whole number (0 or more): frames <n>");
    long done = 0;
    return RunFramesWhile(line, [&] { return done++ < n; });
}

std::vector<std::string> KeyNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kKeyCodeLimit; ++i) {
        std::string_view n = KeyCodeName(static_cast<KeyCode>(i));
        if (!n.empty()) names.emplace_back(n);
    }
    return names;
}

// The one key name of a key command; false (with `failed` set) for anything else.
bool ReadKey(ScriptLine& line, const char* usage, KeyCode& key, ScriptOutcome& failed) {
    std::string name;
    if (!line.Next(name) || !line.AtEnd()) {
        failed = line.Fail(std::string("write ") + usage);
        return false;
    }
    if (!ParseKeyCode(name, key)) {
        failed = line.Fail("unknown key " + Quoted(name) + NameSuggestions::Hint(name, KeyNames(), 0) +
                           " (keys are named like Escape, Space, A, Digit1, F5, LeftShift)");
        return false;
    }
    return true;
}

ScriptOutcome Key(ScriptLine& line) {
    KeyCode key;
    ScriptOutcome failed;
    if (!ReadKey(line, "key <KeyName>", key, failed)) return failed;
    line.world()->Service<InputService>().PressKey(key);
    return ScriptOutcome::Continue;
}

ScriptOutcome KeyHold(ScriptLine& line, bool down) {
    KeyCode key;
    ScriptOutcome failed;
    if (!ReadKey(line, down ? "key down <KeyName>" : "key up <KeyName>", key, failed)) return failed;
    line.world()->Service<InputService>().SetKey(key, down);
    return ScriptOutcome::Continue;
}

ScriptOutcome Click(ScriptLine& line) {
    std::string path = line.Rest();
    if (path.empty()) return line.Fail("click needs an object path: click <object path>");
    std::string why;
    SceneObject* o = ObjectPath::Resolve(*line.world(), path, why);
    if (!o) return line.Fail("click: " + why);
    line.world()->Service<EventSystem>().Click(o);
    return ScriptOutcome::Continue;
}

ScriptOutcome Call(ScriptLine& line) {
    std::string path, typeName, method, why;
    Target target;
    if (!ReadTarget(line, "call <object path> <Type>.<Method> [argument ...]", path, typeName, method, target,
                    why))
        return line.Fail("call: " + why);
    std::vector<std::string> args;
    for (std::string a; line.Next(a);) args.push_back(a);
    const MethodInfo* chosen = nullptr;
    std::vector<Value> values;
    std::string firstMismatch;
    bool anyOfName = false;
    for (const TypeInfo* t = target.type; t && !chosen; t = t->base)
        for (const MethodInfo& m : t->methods) {
            if (m.name != method || !m.isPublic) continue;
            anyOfName = true;
            if (m.parameters.size() != args.size()) continue;
            std::vector<Value> converted(args.size());
            bool fits = true;
            for (size_t i = 0; i < args.size() && fits; ++i) {
                std::string w;
                fits = ScriptValues::Parse(m.parameters[i], args[i], line.world(), converted[i], w);
                if (!fits && firstMismatch.empty())
                    firstMismatch = "argument " + std::to_string(i + 1) + " of " + method + ": " + w;
            }
            if (fits) {
                chosen = &m;
                values = std::move(converted);
                break;
            }
        }
    if (!chosen) {
        if (!anyOfName) return line.Fail("call: " + NoMember(target.type, method, Want::Call));
        if (!firstMismatch.empty()) return line.Fail("call: " + firstMismatch);
        std::string counts;
        for (const TypeInfo* t = target.type; t; t = t->base)
            for (const MethodInfo& m : t->methods)
                if (m.name == method && m.isPublic)
                    counts += (counts.empty() ? "" : " or ") + std::to_string(m.parameters.size());
        return line.Fail("call: " + target.type->name + "." + method + " takes " + counts +
                         " argument(s), not " + std::to_string(args.size()));
    }
    Value result;
    if (!chosen->invoke(chosen->isStatic ? nullptr : target.instance, values, &result))
        return line.Fail("call: the arguments do not fit " + method);
    if (!result.IsNone())
        line.out() << method << " -> " << ScriptValues::Format(result, chosen->returnType) << "\n";
    return ScriptOutcome::Continue;
}

ScriptOutcome Set(ScriptLine& line) {
    const char* usage = "set <object path> <Type>.<member> = <value>";
    std::string path, typeName, member, why, eq;
    Target target;
    if (!ReadTarget(line, usage, path, typeName, member, target, why)) return line.Fail("set: " + why);
    if (!line.Next(eq) || eq != "=") return line.Fail(std::string("set: write ") + usage);
    std::string text = line.Rest();
    const TypeInfo* type = nullptr;
    std::function<bool(void*, const Value&)> setter;
    if (const FieldInfo* f = target.type->FindField(member, kAnyAccess | kInstance); f && f->set) {
        type = f->type;
        setter = f->set;
    } else if (const PropertyInfo* p = target.type->FindProperty(member, kAnyAccess | kInstance);
               p && p->CanWrite()) {
        type = p->type;
        setter = p->set;
    } else {
        return line.Fail("set: " + NoMember(target.type, member, Want::Write));
    }
    Value v;
    if (!ScriptValues::Parse(type, text, line.world(), v, why)) return line.Fail("set: " + why);
    if (!setter(target.instance, v))
        return line.Fail("set: " + Quoted(text) + " does not fit " + typeName + "." + member);
    return ScriptOutcome::Continue;
}

ScriptOutcome Print(ScriptLine& line) {
    std::string path, typeName, member, why;
    Target target;
    if (!ReadTarget(line, "print <object path> <Type>.<member>", path, typeName, member, target, why))
        return line.Fail("print: " + why);
    if (!line.AtEnd()) return line.Fail("print takes an object path and one <Type>.<member>");
    Value v;
    const TypeInfo* type = nullptr;
    if (!ReadMember(target, member, v, type, why)) return line.Fail("print: " + why);
    return line.Print(path + " " + typeName + "." + member, ScriptValues::Format(v, type));
}

ScriptOutcome ExpectScene(ScriptLine& line) {
    std::string name = line.Rest();
    if (name.empty()) return line.Fail("write expect scene <Name>");
    Scene* s = line.world()->activeScene();
    std::string actual = s ? s->name() : std::string();
    if (actual == name) return line.Expect(true, "the active scene is " + Quoted(actual));
    std::vector<std::string> known = SceneRegistry::SceneNames();
    std::string hint = std::find(known.begin(), known.end(), name) == known.end()
                           ? "; no scene is named " + Quoted(name) + NameSuggestions::Hint(name, known)
                           : "";
    return line.Expect(false, "the active scene is " + Quoted(actual) + hint);
}

ScriptOutcome ExpectLog(ScriptLine& line) {
    std::string text = line.Rest();
    for (const std::string& l : line.runner().logLines())
        if (l.find(text) != std::string::npos) return line.Expect(true, "logged: " + l);
    return line.Expect(false, "no log line contains it");
}

ScriptOutcome ExpectCount(ScriptLine& line) {
    std::string typeName, opText, nText;
    Op op;
    long n;
    if (!line.Next(typeName) || !line.Next(opText) || !line.Next(nText) || !line.AtEnd())
        return line.Fail("write expect count <Type> <op> <n>");
    if (!ParseOp(opText, op) || op == Op::Near) return line.Fail(UnknownOp(opText));
    if (!ScriptValues::ParseLong(nText, n)) return line.Fail(Quoted(nText) + " is not a whole number");
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t || !t->IsSubclassOf(TypeOf<Component>()))
        return line.Fail("unknown component type " + Quoted(typeName) +
                         NameSuggestions::Hint(typeName, ComponentTypeNames(), 0));
    long count = static_cast<long>(line.world()->CountByType(t, false));
    return line.Expect(Compare(count, op, n), "the count is " + std::to_string(count));
}

ScriptOutcome ExpectField(ScriptLine& line) {
    const char* usage = "expect field <object path> <Type>.<member> <op> <value> [+- <tolerance>]";
    std::string path, typeName, member, opText, why;
    Target target;
    std::string memberText;
    if (!line.Next(path) || !line.Next(memberText) || !SplitMember(memberText, typeName, member) ||
        !line.Next(opText))
        return line.Fail(std::string("write ") + usage);
    Op op;
    if (!ParseOp(opText, op)) return line.Fail(UnknownOp(opText));
    std::string expected = line.Rest();
    double tolerance = ScriptBuiltins::kDefaultTolerance;
    if (size_t pm = expected.rfind("+-"); pm != std::string::npos) {
        if (op != Op::Near) return line.Fail("a tolerance (+- TOL) goes with ~= only");
        std::string tolText(expected.substr(pm + 2));
        tolText.erase(0, tolText.find_first_not_of(" \t"));
        if (!ScriptValues::ParseDouble(tolText, tolerance) || tolerance < 0)
            return line.Fail(Quoted(tolText) + " is not a tolerance (a number, 0 or more)");
        expected.erase(pm);
        while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t')) expected.pop_back();
    }
    if (!Resolve(*line.world(), path, typeName, target, why)) return line.Expect(false, why);
    Value v;
    const TypeInfo* type = nullptr;
    if (!ReadMember(target, member, v, type, why)) return line.Fail("expect field: " + why);
    bool held = false;
    if (!CompareValue(v, type, op, expected, tolerance, held, why)) return line.Fail("expect field: " + why);
    return line.Expect(held, "the value is " + ScriptValues::Format(v, type));
}

ScriptOutcome Status(ScriptLine& line) {
    line.out() << line.runner().StatusLine() << "\n";
    return ScriptOutcome::Continue;
}

ScriptOutcome Help(ScriptLine& line) {
    line.out() << "Commands (one a line; # starts a comment):\n" << ScriptCommands::HelpText();
    return ScriptOutcome::Continue;
}

ScriptOutcome Restart(ScriptLine& line) {
    return line.runner().Restart() ? ScriptOutcome::Continue
                                   : line.Fail("restart: the first scene did not load");
}

}  // namespace

void ScriptBuiltins::Register() {
    auto add = [](std::string verb, std::string form, std::string usage, std::string help,
                  ScriptOutcome (*run)(ScriptLine&), bool needsWorld = true) {
        ScriptCommands::Add(
            {std::move(verb), std::move(form), std::move(usage), std::move(help), run, needsWorld});
    };
    add("wait", "", "wait <seconds>",
        "runs frames until that much game time has passed (a paused frame counts its real time)", Wait);
    add("frames", "", "frames <n>", "runs n frames", Frames);
    add("key", "", "key <KeyName>", "presses a key: down in the next frame, up in the one after", Key);
    add("key", "down", "key down <KeyName>", "holds a key down from the next frame on, until key up",
        [](ScriptLine& line) { return KeyHold(line, true); });
    add("key", "up", "key up <KeyName>", "releases a held key in the next frame",
        [](ScriptLine& line) { return KeyHold(line, false); });
    add("click", "", "click <object path>",
        "clicks the object in the next frame (the rest of the line is the path)", Click);
    add("call", "", "call <object path> <Type>.<Method> [argument ...]",
        "calls a public method with those arguments and prints what it returns", Call);
    add("set", "", "set <object path> <Type>.<member> = <value>", "sets a field or writable property", Set);
    add("print", "", "print <object path> <Type>.<member>", "prints a field or readable property", Print);
    add("expect", "scene", "expect scene <Name>", "the active scene is Name", ExpectScene);
    add("expect", "log", "expect log <text>", "some log line so far contains the text", ExpectLog);
    add("expect", "count", "expect count <Type> <op> <n>",
        "live components of that type on active objects, compared with n", ExpectCount);
    add("expect", "field", "expect field <object path> <Type>.<member> <op> <value> [+- <tolerance>]",
        "a field or readable property compared with the value; ~= allows the tolerance (default 0.001)",
        ExpectField);
    add("status", "", "status", "prints the status line: scene, frame, time, real time, time scale", Status);
    add("help", "", "help", "lists the commands", Help, false);
    add("restart", "", "restart", "orderly quit, then a new boot on the same data folder", Restart, false);
    add(
        "quit", "", "quit", "ends the run (orderly)", [](ScriptLine&) { return ScriptOutcome::Quit; }, false);
}

}  // namespace platform
