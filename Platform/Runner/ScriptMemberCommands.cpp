// The commands on members of objects and engine services: call, set, print, expect field, and the
// world's own state: expect scene, log, count.
#include <algorithm>

#include "Platform/Core/Component.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptBuiltins.h"
#include "Platform/Runner/ScriptCommands.h"
#include "Platform/Runner/ScriptCompare.h"
#include "Platform/Runner/ScriptMembers.h"
#include "Platform/Runner/ScriptValues.h"
#include "Platform/Scenes/SceneRegistry.h"

namespace platform {
namespace {

using Want = ScriptMembers::Want;
using Op = ScriptCompare::Op;

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// Changes only the message, so whatever else the error carries stays as it was. `e` is taken by
// value; callers move their error in.
DataError For(const char* command, DataError e) {
    e.message = std::string(command) + ": " + e.message;
    return e;
}

// When the words after an unquoted path complete an object's path, the fault is the missing quotes.
DataError PathError(World& world, std::string_view raw, DataError e) {
    // A leading quote means the path was already given whole, so missing quotes cannot be the
    // cause and the caller's error stands.
    raw = ScriptLine::Trim(raw);
    if (raw.empty() || raw.front() == '"') return e;
    std::string joined;
    size_t words = 0;
    // A name with spaces has a few words; a long line is not tried word by word.
    constexpr size_t kMostWords = 8;
    // Each pass of `i` stops at a blank or at the end of the text, so `i` may equal the size. The
    // shortest run of words that resolves wins. For "Big Door Door.isOpen" the stop at 3 gives
    // "Big" (one word, not tried), and the stop at 8 gives "Big Door", which is resolved.
    for (size_t i = 0; i <= raw.size() && words < kMostWords; ++i) {
        if (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') continue;
        joined = std::string(raw.substr(0, i));
        // A single word is skipped because the caller looks up the first word itself. A run of
        // blanks after it is stepped over below, so that it counts as one separator, yet `joined`
        // keeps the blanks inside the path as they were typed.
        if (++words >= 2 && ObjectPath::Resolve(world, joined))
            return DataError("quote a path with spaces: write \"" + joined + "\"");
        while (i + 1 < raw.size() && (raw[i + 1] == ' ' || raw[i + 1] == '\t')) ++i;
    }
    // Nothing matched, so the caller gets its own error back unchanged; `ExpectField` relies on
    // this by comparing the two messages.
    return e;
}

// What a line names: a static member, a member after an object path, or (for print) a whole
// component after an object path.
struct Named {
    // When `whole` is set, only the label is filled in here. Check `whole` before handing this to
    // `ScriptMembers::Read`, `Write` or `Call`.
    ScriptMembers::Member member;
    bool whole = false;
    ScriptMembers::Holder holder;  // the component when whole
};

// The line is read one or two words deep, and what follows (arguments, "=", nothing) is left for
// the calling command. `raw` has to be taken before the first `Next`, since `PathError` needs the
// words from the start of the path.
Result<Named> ReadNamed(ScriptLine& line, Want want, const std::string& usage, bool allowWhole = false) {
    const std::string raw(line.Remaining());
    std::string first, second;
    if (!line.Next(first)) return DataError("write " + usage);
    // The static test comes first because a static name is one word: in "set Time.timeScale = 0.5"
    // the next word is already the "=". A word that passes as a static member is therefore never
    // looked up as an object path.
    if (ScriptMembers::IsStaticName(first)) {
        Result<ScriptMembers::Member> m = ScriptMembers::ResolveStatic(first, want);
        if (!m) return m.error();
        return Named{std::move(*m), false, {}};
    }
    World& world = *line.world();
    if (!line.Next(second)) {
        if (!ObjectPath::Resolve(world, first)) return PathError(world, raw, DataError("write " + usage));
        return DataError("write " + usage);
    }
    // The object is checked before the second word is judged. With "Big Door Door.isOpen" the
    // second word is "Door", and a complaint about that as a member would hide the real cause, the
    // unquoted path.
    if (Result<SceneObject*> o = ObjectPath::Resolve(world, first); !o)
        return PathError(world, raw, o.error());
    // A word without a member ("Player PlayerLevelSystem"), or a dotted component type name
    // ("Player Foemind.Agent"), names the whole component.
    const TypeInfo* whole = TypeRegistry::Find(second);
    // Only `Print` allows whole components. A second word without a dot goes this way even if it
    // names no type, and `ResolveHolder` then answers with the nearest type names.
    if (allowWhole &&
        (second.find('.') == std::string::npos || (whole && whole->IsSubclassOf(TypeOf<Component>())))) {
        Result<ScriptMembers::Holder> h = ScriptMembers::ResolveHolder(world, first, second);
        if (!h) return h.error();
        Named n;
        n.whole = true;
        n.holder = *h;
        n.member.label = first + " " + second;
        return n;
    }
    Result<ScriptMembers::Member> m = ScriptMembers::Resolve(world, first, second, want);
    if (!m) return m.error();
    return Named{std::move(*m), false, {}};
}

// Resolves the method by name first, then hands over the words left on the line as text. The
// choice between overloads and the conversion of each argument happen in `ScriptMembers::Call`,
// because only there are the parameter types known.
ScriptOutcome Call(ScriptLine& line) {
    Result<Named> n = ReadNamed(line, Want::Call, "call <object path> <Type>.<Method> [argument ...]");
    if (!n) return line.Fail(For("call", std::move(n.error())));
    std::vector<std::string> args;
    for (std::string a; line.Next(a);) args.push_back(a);
    const TypeInfo* resultType = nullptr;
    Result<Value> result = ScriptMembers::Call(n->member, args, line.runner().ValueContext(), resultType);
    if (!result) return line.Fail(For("call", std::move(result.error())));
    // A method that leaves no value prints nothing. `resultType` has been filled in by the
    // successful call and tells `Format` how the value was declared.
    if (!result->IsNone())
        line.out() << n->member.name << " -> " << ScriptValues::Format(*result, resultType) << "\n";
    return ScriptOutcome::Continue;
}

// The member is resolved before the "=" is looked at, so a misspelt member is reported ahead of a
// missing sign. The sign must be a word of its own. All text after it is the value, which lets
// "(1, 2, 3)" go without quotes.
ScriptOutcome Set(ScriptLine& line) {
    const std::string usage = "set <object path> <Type>.<member> = <value>";
    Result<Named> n = ReadNamed(line, Want::Write, usage);
    if (!n) return line.Fail(For("set", std::move(n.error())));
    std::string eq;
    if (!line.Next(eq) || eq != "=") return line.Fail("set: write " + usage);
    std::string text = line.Rest();
    if (Status s = ScriptMembers::Write(n->member, text, line.runner().ValueContext()); !s)
        return line.Fail(For("set", std::move(s.error())));
    return ScriptOutcome::Continue;
}

// Every readable member of a component, one a line.
ScriptOutcome PrintWhole(ScriptLine& line, const Named& n) {
    line.out() << n.member.label << ":\n";
    std::vector<std::string> seen;
    // Goes from the component's own type up through its bases. A name is shown once, as the most
    // derived type has it, and within one type a field hides a property of the same name. Access
    // is not tested, so only a missing getter or `isStatic` leaves a member out.
    for (const TypeInfo* t = n.holder.type; t; t = t->base) {
        auto show = [&](const std::string& name, const TypeInfo* type, const Value& v) {
            // The value arrives already read, so the getter of a hidden member has run too; only
            // its output is dropped.
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) return;
            seen.push_back(name);
            line.out() << "  " << name << " = " << ScriptValues::Format(v, type) << "\n";
        };
        for (const FieldInfo& f : t->fields)
            if (f.get && !f.isStatic) show(f.name, f.type, f.get(n.holder.instance));
        for (const PropertyInfo& p : t->properties)
            if (p.CanRead() && !p.isStatic) show(p.name, p.type, p.get(n.holder.instance));
    }
    return ScriptOutcome::Continue;
}

// Words left over after the member are refused before anything is read, so no getter runs for a
// malformed line. The whole component has to be handled before `Read`, as its `member` holds just
// a label.
ScriptOutcome Print(ScriptLine& line) {
    Result<Named> n = ReadNamed(line, Want::Read,
                                "print <object path> <Type>.<member>, print <object path> <Type> or print "
                                "<Type>.<static member>",
                                true);
    if (!n) return line.Fail(For("print", std::move(n.error())));
    if (!line.AtEnd()) return line.Fail("print takes an object path and one <Type>.<member>");
    if (n->whole) return PrintWhole(line, *n);
    const TypeInfo* type = nullptr;
    Result<Value> v = ScriptMembers::Read(n->member, type);
    if (!v) return line.Fail(For("print", std::move(v.error())));
    return line.Print(n->member.label, ScriptValues::Format(*v, type));
}

// With no active scene `actual` is empty, and since an empty `name` is refused first, the two
// cannot match by accident.
ScriptOutcome ExpectScene(ScriptLine& line) {
    std::string name = line.Rest();
    if (name.empty()) return line.Fail("write expect scene <Name>");
    Scene* s = line.world()->activeScene();
    std::string actual = s ? s->name() : std::string();
    if (actual == name) return line.Expect(true, "the active scene is " + Quoted(actual));
    // The hint is added only for a name the registry does not know. A known scene that is simply
    // not active yet gets the plain message, which keeps a misspelling apart from a wrong moment
    // in the run.
    std::vector<std::string> known = SceneRegistry::SceneNames();
    std::string hint = std::find(known.begin(), known.end(), name) == known.end()
                           ? "; no scene is named " + Quoted(name) + NameSuggestions::Hint(name, known)
                           : "";
    return line.Expect(false, "the active scene is " + Quoted(actual) + hint);
}

// A plain, case-sensitive substring search through the lines kept by the runner, stopping at the
// first hit. The whole hit is reported, so a text that matched the wrong line can be noticed. It
// does not wait: a line logged later needs wait or frames before this command.
ScriptOutcome ExpectLog(ScriptLine& line) {
    std::string text = line.Rest();
    for (const std::string& l : line.runner().logLines())
        if (l.find(text) != std::string::npos) return line.Expect(true, "logged: " + l);
    return line.Expect(false, "no log line contains it");
}

// Takes exactly three words. Each malformed part ends in `Fail`, a bad line, while only a real
// count reaches `Expect`; the two must stay apart because an expectation may also serve as the
// test of an `if`.
ScriptOutcome ExpectCount(ScriptLine& line) {
    std::string typeName, opText, nText;
    long n;
    if (!line.Next(typeName) || !line.Next(opText) || !line.Next(nText) || !line.AtEnd())
        return line.Fail("write expect count <Type> <op> <n>");
    Result<Op> op = ScriptCompare::ParseOp(opText);
    if (!op) return line.Fail(std::move(op.error()));
    if (*op == Op::Near) return line.Fail("~= does not go with a count (one of ==, !=, <, <=, >, >=)");
    if (!ScriptValues::ParseLong(nText, n)) return line.Fail(Quoted(nText) + " is not a whole number");
    const TypeInfo* t = TypeRegistry::Find(typeName);
    // An unknown type must not be counted as zero: "expect count Enmy == 0" would then pass for a
    // misspelt name.
    if (!t || !t->IsSubclassOf(TypeOf<Component>()))
        return line.Fail("unknown component type " + Quoted(typeName) +
                         NameSuggestions::Hint(typeName, ScriptMembers::ComponentTypeNames(), 0));
    long count = static_cast<long>(line.world()->CountByType(t, false));
    return line.Expect(ScriptCompare::Holds(count, *op, n), "the count is " + std::to_string(count));
}

// Sorts the outcome into two kinds. A missing object or component, or a comparison that does not
// hold, is a false expectation; a line that cannot be understood is a failure. The words are read
// in order, and a missing object is remembered until the operator and tolerance have been checked.
ScriptOutcome ExpectField(ScriptLine& line) {
    const std::string usage = "expect field <object path> <Type>.<member> <op> <value> [+- <tolerance>]";
    const std::string raw(line.Remaining());
    std::string first;
    if (!line.Next(first)) return line.Fail("write " + usage);
    World& world = *line.world();
    // Starts as an error only because it needs some content; it is replaced on each path except
    // that of a missing object, which returns before it is used.
    Result<ScriptMembers::Member> member = DataError("");
    bool missing = false;
    DataError missingWhy;
    if (ScriptMembers::IsStaticName(first)) {
        member = ScriptMembers::ResolveStatic(first, Want::Read);
    } else {
        std::string memberText;
        // An unquoted path usually shows up here: "Big Door Door.isOpen == true" yields "Big" and
        // then "Door", which has no dot. If "Big" is not an object, `PathError` tries the longer
        // paths.
        if (!line.Next(memberText) || memberText.find('.') == std::string::npos) {
            if (!ObjectPath::Resolve(world, first))
                return line.Fail(PathError(world, raw, DataError("write " + usage)));
            return line.Fail("write " + usage);
        }
        // A missing object or component is a false expectation; a misspelt member is a bad line.
        if (Result<SceneObject*> o = ObjectPath::Resolve(world, first); !o) {
            DataError e = PathError(world, raw, o.error());
            // A changed message means `PathError` found an object under a longer path, so the line
            // lacks quotes and is refused. An unchanged one means the object is just not there.
            if (e.message != o.error().message) return line.Fail(std::move(e));
            missing = true;
            missingWhy = o.error();
        } else {
            member = ScriptMembers::Resolve(world, first, memberText, Want::Read);
            // The kind of error is told by its wording. `ScriptMembers::ResolveHolder` starts its
            // message with "object " when the object lacks the component; unknown types and
            // members start otherwise. Rewording that message would turn a false expectation into
            // a bad line.
            if (!member && member.error().message.starts_with("object ")) {
                missing = true;
                missingWhy = member.error();
            }
        }
    }
    std::string opText;
    if (!line.Next(opText)) return line.Fail("write " + usage);
    Result<Op> op = ScriptCompare::ParseOp(opText);
    if (!op) return line.Fail(std::move(op.error()));
    Result<ScriptCompare::Expected> expected = ScriptCompare::SplitTolerance(line.Rest(), *op);
    if (!expected) return line.Fail(std::move(expected.error()));
    // Comes after the operator and tolerance so that a typo there is reported even while the
    // object is absent. The answer is false for every operator: "!=" does not hold for a missing
    // object either.
    if (missing) return line.Expect(false, missingWhy.ToString());
    if (!member) return line.Fail(For("expect field", std::move(member.error())));
    const TypeInfo* type = nullptr;
    Result<Value> v = ScriptMembers::Read(*member, type);
    if (!v) return line.Fail(For("expect field", std::move(v.error())));
    // The member's declared type goes along, since the expected side is still text and needs it to
    // be understood.
    Result<bool> held = ScriptCompare::Compare(*v, type, *op, *expected, &world);
    if (!held) return line.Fail(For("expect field", std::move(held.error())));
    return line.Expect(*held, "the value is " + ScriptValues::Format(*v, type));
}

// Adds a listener that logs each raise to an event list of one of the argument types designers
// wire; false for other kinds.
template <class T, class... More>
bool Listen(EventListBase* list, const std::string& label, std::shared_ptr<int> count) {
    // Tries the argument types one after another until the list turns out to be an `EventList` of
    // that type. The listener outlives this command, so it captures the label and the shared count
    // by value.
    if (auto* typed = dynamic_cast<EventList<T>*>(list)) {
        typed->AddListener([label, count](const T& v) {
            Log::Info("[Script] event '{0}' raised ({1}): {2}", label, ++*count,
                      ScriptValues::Format(ValueTraits<T>::To(v)));
        });
        return true;
    }
    // Ends the recursion: with no types left, `Listen<More...>` would have no `T` and would not
    // compile.
    if constexpr (sizeof...(More) > 0) return Listen<More...>(list, label, count);
    return false;
}

// The last dot parts type and event list, so "Foemind.Agent.onHit" gives "Foemind.Agent" and
// "onHit". Chains through other members are not followed here. The listener stays on the list
// after the command returns, and nothing here removes it.
ScriptOutcome Watch(ScriptLine& line) {
    const std::string usage = "watch <object path> <Type>.<event list>";
    std::string path, memberText;
    if (!line.Next(path) || !line.Next(memberText) || !line.AtEnd()) return line.Fail("write " + usage);
    const size_t dot = memberText.rfind('.');
    if (dot == std::string::npos) return line.Fail("write " + usage);
    Result<ScriptMembers::Holder> h =
        ScriptMembers::ResolveHolder(*line.world(), path, memberText.substr(0, dot));
    if (!h) return line.Fail(For("watch", std::move(h.error())));
    const std::string name = memberText.substr(dot + 1);
    // Private fields are accepted, static ones are not, because the address below is taken inside
    // the component instance.
    const FieldInfo* f = h->type->FindField(name, kAnyAccess | kInstance);
    if (!f || !f->type || !f->type->asEventList) {
        std::vector<std::string> events;
        for (const FieldInfo* e : h->type->InstanceFields())
            if (e->type && e->type->asEventList) events.push_back(e->name);
        return line.Fail("watch: " + ScriptValues::TypeName(h->type) + " has no event list " + Quoted(name) +
                         NameSuggestions::Hint(name, events, 12));
    }
    EventListBase* list = f->type->asEventList(f->address(h->instance));
    // Each watch has its own count, starting at 0 and raised before it is printed, so the first
    // raise logs 1. Raises from before the command are not included.
    auto count = std::make_shared<int>(0);
    const std::string label = path + " " + memberText;
    // `EventList<void>` is handled apart because its listeners take no argument and there is no
    // value to format.
    const bool plain = dynamic_cast<EventList<void>*>(list) != nullptr;
    if (plain)
        static_cast<EventList<void>*>(list)->AddListener(
            [label, count] { Log::Info("[Script] event '{0}' raised ({1})", label, ++*count); });
    else if (!Listen<int, float, bool, std::string>(list, label, count))
        return line.Fail("watch: the event list " + Quoted(name) + " passes a " +
                         ScriptValues::TypeName(list->ArgumentType()) + ", which a script cannot watch");
    return ScriptOutcome::Continue;
}

}  // namespace

// A handler gets the line with its verb and form already consumed: `ExpectScene` takes all that is
// left as the scene name. The usage texts are repeated in the handlers' failure messages, so
// change both together. Handlers are plain function pointers and cannot carry captured state.
void ScriptBuiltins::RegisterMembers() {
    auto add = [](std::string verb, std::string form, std::string usage, std::string help,
                  ScriptOutcome (*run)(ScriptLine&)) {
        ScriptCommands::Add({std::move(verb), std::move(form), std::move(usage), std::move(help), run, true});
    };
    add("call", "", "call <object path> <Type>.<Method> [argument ...]",
        "calls a public method with those arguments and prints what it returns; call <Type>.<Method> ...\n"
        "calls a static one (lists are written [a, b], a callback as a name it logs under)",
        Call);
    add("set", "", "set <object path> <Type>.<member> = <value>",
        "sets a field or writable property (through its setter, as the game would); set <Type>.<member> = "
        "...\n"
        "sets a static one, such as set Time.timeScale = 0.5",
        Set);
    add("print", "", "print <object path> <Type>.<member>",
        "prints a field or readable property; print <object path> <Type> prints the whole component,\n"
        "print <Type>.<member> a static one (print Screen.width, print QualitySettings.shadowDistance)",
        Print);
    add("watch", "", "watch <object path> <Type>.<event list>",
        "logs each raise of a designer event list from now on: \"[Script] event '<path> <Type>.<name>' "
        "raised (N)\"\n"
        "with the value it passes; expect log checks it",
        Watch);
    add("expect", "scene", "expect scene <Name>", "the active scene is Name", ExpectScene);
    add("expect", "log", "expect log <text>", "some log line so far contains the text", ExpectLog);
    add("expect", "count", "expect count <Type> <op> <n>",
        "live components of that type on active objects, compared with n", ExpectCount);
    add("expect", "field", "expect field <object path> <Type>.<member> <op> <value> [+- <tolerance>]",
        "a field or readable property (or a static one: expect field Time.timeScale == 0) compared\n"
        "with the value; ~= allows the tolerance (default 0.001)",
        ExpectField);
}

}  // namespace platform
