// The commands that show what is there: ls (objects under a path), inspect (an object and its
// components), describe (a type's members and methods, with their values on an object or for
// static members).
#include <algorithm>

#include "Platform/Core/Component.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptBuiltins.h"
#include "Platform/Runner/ScriptCommands.h"
#include "Platform/Runner/ScriptMembers.h"
#include "Platform/Runner/ScriptValues.h"

namespace platform {
namespace {

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// Leaves out the object's own transform, so an object that carries nothing else gives an empty
// string and Ls prints no list for it.
std::string ComponentList(const SceneObject* o) {
    std::string s;
    for (Component* c : o->components()) {
        if (c == o->transform()) continue;
        s += (s.empty() ? "" : ", ") + ScriptValues::TypeName(c->GetType());
    }
    return s;
}

// Lists one level. ObjectPath::Children takes the empty path as the roots, so a bare `ls` needs no
// case of its own beyond the heading.
ScriptOutcome Ls(ScriptLine& line) {
    std::string path = line.Rest();
    // Dereferenced without a check: this command, like the other two here, must run only while a
    // world exists.
    World& world = *line.world();
    Result<std::vector<SceneObject*>> kids = ObjectPath::Children(world, path);
    if (!kids) return line.Fail("ls: " + kids.error().ToString());
    line.out() << (path.empty() ? std::string("the roots") : path) << ": " << kids->size()
               << (kids->size() == 1 ? " object" : " objects") << "\n";
    for (SceneObject* o : *kids) {
        // The name that tells an object from its siblings, the same one that tab completion
        // matches and offers.
        std::string name = ObjectPath::NameAmongSiblings(world, o);
        // The quotes close before the slash is added, so a spaced parent shows as `"Main Panel"/
        // (2 children)`.
        if (name.find(' ') != std::string::npos) name = "\"" + name + "\"";
        const size_t children = o->transform()->children().size();
        line.out() << "  " << name;
        if (children > 0) line.out() << "/  (" << children << (children == 1 ? " child" : " children") << ")";
        // Reflects the object's own flag; one that is off merely through its parent gets no mark.
        // Inspect tells the two apart.
        if (!o->activeSelf()) line.out() << "  [inactive]";
        if (std::string c = ComponentList(o); !c.empty()) line.out() << "  " << c;
        line.out() << "\n";
    }
    return ScriptOutcome::Continue;
}

ScriptOutcome Inspect(ScriptLine& line) {
    std::string path = line.Rest();
    // Unlike ls, an empty path is an error, since the roots are not one object to show.
    if (path.empty()) return line.Fail("write inspect <object path>");
    World& world = *line.world();
    Result<SceneObject*> found = ObjectPath::Resolve(world, path);
    if (!found) return line.Fail("inspect: " + found.error().ToString());
    // The note about a parent appears when the object's own flag is on but it is still inactive in
    // the hierarchy; with its own flag off, "inactive" already explains it.
    SceneObject* o = *found;
    line.out() << ObjectPath::PathOf(world, o) << ": tag " << o->tag() << ", layer " << o->layer() << ", "
               << (o->activeSelf() ? "active" : "inactive")
               << (o->activeSelf() && !o->activeInHierarchy() ? " (a parent is inactive)" : "") << ", "
               << o->transform()->children().size() << " children\n";
    // Repeats the path as it was given, in quotes if it has a space, so that the hint forms a
    // command that can be typed back with a type filled in.
    line.out() << "components (describe " << (path.find(' ') == std::string::npos ? path : "\"" + path + "\"")
               << " <Type> shows one's members):\n";
    for (Component* c : o->components()) {
        line.out() << "  " << ScriptValues::TypeName(c->GetType());
        // The full name is added when it tells more than the short one.
        if (c->GetType()->fullName != c->GetType()->name)
            line.out() << "  (" << c->GetType()->fullName << ")";
        // The enabled flag is read from Behaviours; other components get no mark.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->GetEnabled()) line.out() << "  [disabled]";
        line.out() << "\n";
    }
    return ScriptOutcome::Continue;
}

// The words end in a space so they can stand straight before "field", "property" or "method". A
// public instance member gives an empty string, a private static one "static private ".
std::string Access(bool isPublic, bool isStatic) {
    std::string s;
    if (isStatic) s += "static ";
    if (!isPublic) s += "private ";
    return s;
}

// The members of `type` and its bases; with `holder` (or for static members) their values.
void Describe(std::ostream& out, const TypeInfo* type, void* holder) {
    // A null `holder` means that no object was given: instance members are then listed without
    // values, while static ones are still read.
    out << ScriptValues::TypeName(type);
    if (type->fullName != type->name && type->registered) out << " (" << type->fullName << ")";
    if (type->base) out << ", based on " << ScriptValues::TypeName(type->base);
    out << "\n";
    // An enum has named values to show instead of members, so the listing ends here.
    if (type->kind == TypeKind::Enum) {
        for (const EnumValueInfo& e : type->enumValues) out << "  " << e.name << " = " << e.value << "\n";
        return;
    }
    // Names already printed, shared by fields and properties. The walk goes from the type up to
    // its bases, so if both declare `speed`, the derived one is printed and the base one is
    // skipped.
    std::vector<std::string> seen;
    for (const TypeInfo* t = type; t; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (std::find(seen.begin(), seen.end(), f.name) != seen.end()) continue;
            seen.push_back(f.name);
            out << "  " << Access(f.isPublic, f.isStatic) << "field " << f.name << ": "
                << ScriptValues::TypeName(f.type);
            // The getter is called with a null holder for static fields alone. A field without a
            // getter is listed without a value.
            if (f.get && (holder || f.isStatic)) out << " = " << ScriptValues::Format(f.get(holder), f.type);
            out << "\n";
        }
        for (const PropertyInfo& p : t->properties) {
            if (std::find(seen.begin(), seen.end(), p.name) != seen.end()) continue;
            seen.push_back(p.name);
            out << "  " << Access(p.isPublic, p.isStatic) << "property " << p.name << ": "
                << ScriptValues::TypeName(p.type) << (p.CanWrite() ? "" : " (read-only)");
            // The same rule as for fields, with CanRead guarding the getter: a write-only property
            // shows its type and no value.
            if (p.CanRead() && (holder || p.isStatic))
                out << " = " << ScriptValues::Format(p.get(holder), p.type);
            out << "\n";
        }
    }
    // A second walk, so that methods follow the fields and properties of the whole chain. Names
    // are not filtered here: overloads each get a line, and so does a base's method that a derived
    // type declares again.
    for (const TypeInfo* t = type; t; t = t->base)
        for (const MethodInfo& m : t->methods) {
            out << "  " << Access(m.isPublic, m.isStatic) << "method " << m.name << "(";
            for (size_t i = 0; i < m.parameters.size(); ++i)
                out << (i ? ", " : "") << ScriptValues::TypeName(m.parameters[i]);
            out << ")";
            // A missing or void return type prints no arrow: `method M(A, B)` against `method M(A,
            // B) -> R`.
            if (m.returnType && m.returnType->kind != TypeKind::Void)
                out << " -> " << ScriptValues::TypeName(m.returnType);
            out << "\n";
        }
}

// The number of words selects the form: one is a type, two are an object path and a type, and more
// are refused.
ScriptOutcome DescribeCommand(ScriptLine& line) {
    std::string first, second;
    if (!line.Next(first)) return line.Fail("write describe <Type> or describe <object path> <Type>");
    if (!line.Next(second)) {
        const TypeInfo* t = TypeRegistry::Find(first);
        if (!t) {
            // The suggestions draw on component types and types with static members, though the
            // lookup itself covers the whole registry.
            std::vector<std::string> names = ScriptMembers::ComponentTypeNames();
            for (const std::string& n : ScriptMembers::StaticTypeNames()) names.push_back(n);
            return line.Fail("describe: unknown type " + Quoted(first) +
                             NameSuggestions::Hint(first, names, 0) +
                             " (inspect <object path> lists an object's components)");
        }
        Describe(line.out(), t, nullptr);
        return ScriptOutcome::Continue;
    }
    if (!line.AtEnd()) return line.Fail("describe takes a type, or an object path and a type");
    // Finds the object and the part of it that has the named type; the instance is what the listed
    // values are read from.
    Result<ScriptMembers::Holder> h = ScriptMembers::ResolveHolder(*line.world(), first, second);
    if (!h) return line.Fail("describe: " + h.error().ToString());
    Describe(line.out(), h->type, h->instance);
    return ScriptOutcome::Continue;
}

}  // namespace

void ScriptBuiltins::RegisterDiscovery() {
    // The empty form makes each of these the verb's plain command, which the interpreter looks up
    // as Find(verb, "").
    auto add = [](std::string verb, std::string usage, std::string help, ScriptOutcome (*run)(ScriptLine&)) {
        ScriptCommands::Add({std::move(verb), "", std::move(usage), std::move(help), run, true});
    };
    add("ls", "ls [<object path>]",
        "lists the objects under the path (the roots without one): name, children, inactive, components", Ls);
    add("inspect", "inspect <object path>", "shows an object: tag, layer, active flag and its components",
        Inspect);
    add("describe", "describe <Type> | describe <object path> <Type>",
        "lists a type's fields, properties and methods with their types; on an object with their values\n"
        "(describe Screen, describe QualitySettings: the engine services and their values)",
        DescribeCommand);
}

}  // namespace platform
