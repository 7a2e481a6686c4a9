/*
 * Turns texts such as "Foemind.Agent.target.name" into reflected members and reads, writes or
 * calls them. `Resolve` (by object path) and `ResolveStatic` split the text into a type and a
 * chain, and `Walk` reads each step but the last, recording the values it passed. The resulting
 * `Member` goes to `Read`, `Write` or `Call`, which act on the last name; `Write` also uses the
 * recorded steps to put changed value records back. A `Member` holds raw pointers to the holders
 * found, so it should be used at once, before the world moves on. Names that do not resolve give
 * errors with the nearest valid names.
 */
#include "Platform/Runner/ScriptMembers.h"

#include <algorithm>

#include "Platform/Core/Component.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/World.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Runner/ObjectPath.h"

namespace platform {
namespace {

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    return s;
}

// Without `statics` the lookup still finds static members, so these can be reached through an
// instance as well; with it, only static ones match.
uint32_t Binding(bool statics) {
    return kAnyAccess | (statics ? kStatic : kAnyBinding);
}

// "Foemind.Agent.Damage" -> type "Foemind.Agent", chain {"Damage"}; the longest prefix that names a
// registered type wins. Without one, the type is all but the last part (for the message).
bool SplitName(std::string_view text, std::string& typeName, std::vector<std::string>& chain) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        parts.emplace_back(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // At least a type and one member are needed, so a word without a dot fails here. The upper
    // bound limits the chain, and with it the number of reads `Walk` makes.
    if (parts.size() < 2 || parts.size() > ScriptMembers::kMostSteps + 1) return false;
    // Refuses a leading, trailing or doubled dot, each of which leaves an empty part.
    for (const std::string& p : parts)
        if (p.empty()) return false;
    size_t cut = parts.size() - 1;
    // For "Foemind.Agent.target.name", k = 3 tries "Foemind.Agent.target", k = 2 finds
    // "Foemind.Agent", and the chain is {"target", "name"}. Starting one below the size always
    // leaves a part for the chain, so callers may use `front()` and `back()` freely.
    for (size_t k = parts.size() - 1; k >= 1; --k) {
        std::string prefix;
        for (size_t i = 0; i < k; ++i) prefix += (i ? "." : "") + parts[i];
        if (TypeRegistry::Find(prefix)) {
            cut = k;
            break;
        }
    }
    typeName.clear();
    for (size_t i = 0; i < cut; ++i) typeName += (i ? "." : "") + parts[i];
    chain.assign(parts.begin() + static_cast<long>(cut), parts.end());
    return true;
}

// A public method without parameters that gives a value (calling it is how it is read).
const MethodInfo* Getter(const TypeInfo* type, const std::string& name, bool statics) {
    // Only public methods count here, though fields and properties are found with any access:
    // reading this way runs the method.
    const MethodInfo* m = type->FindMethod(name, 0, kPublic | (statics ? kStatic : kAnyBinding));
    return m && m->returnType && m->returnType->kind != TypeKind::Void ? m : nullptr;
}

// One member's value: a field, a property or a public method without parameters.
bool ReadOne(void* holder, const TypeInfo* type, const std::string& name, bool statics, Value& v,
             const TypeInfo*& memberType) {
    // A field comes before a property, and a property before a method. One that is found but has
    // no getter does not end the search; the next kind is tried.
    if (const FieldInfo* f = type->FindField(name, Binding(statics)); f && f->get) {
        v = f->get(holder);
        memberType = f->type;
        return true;
    }
    if (const PropertyInfo* p = type->FindProperty(name, Binding(statics)); p && p->CanRead()) {
        v = p->get(holder);
        memberType = p->type;
        return true;
    }
    if (const MethodInfo* m = Getter(type, name, statics)) {
        Value result;
        // An instance lookup can also find a static method, so the method itself decides whether
        // it gets a holder.
        if (!m->invoke(m->isStatic ? nullptr : holder, {}, &result)) return false;
        v = std::move(result);
        memberType = m->returnType;
        return true;
    }
    return false;
}

// One step of a chain: a member, or "member#N", the N-th item (from 1) of the list it holds.
bool ReadStep(void* holder, const TypeInfo* type, const std::string& step, bool statics, Value& v,
              const TypeInfo*& memberType, std::string& why) {
    // "items#2" becomes the name "items" and nth = 2. If no whole number follows the last '#', as
    // in "items#x", the entire step is taken as the member's name.
    size_t hash = step.rfind('#');
    long nth = 0;
    std::string name = step;
    if (hash != std::string::npos && hash + 1 < step.size() &&
        ScriptValues::ParseLong(step.substr(hash + 1), nth)) {
        name = step.substr(0, hash);
    } else {
        nth = 0;
    }
    if (!ReadOne(holder, type, name, statics, v, memberType)) {
        why = ScriptMembers::NoMember(type, name, ScriptMembers::Want::Read);
        return false;
    }
    // `name` still equals `step` when no index was split off, and the value is then returned
    // whole.
    if (hash == std::string::npos || name == step) return true;
    if (v.kind() != Value::Kind::List) {
        why = "'" + name + "' holds a " + ScriptValues::TypeName(memberType) + ", not a list to take item " +
              std::to_string(nth) + " of";
        return false;
    }
    const auto& items = v.AsList();
    // Values below 1 are caught before the cast to an unsigned type. With three items, #1 to #3
    // are accepted and #0 or #4 gives the message.
    if (nth < 1 || static_cast<size_t>(nth) > items.size()) {
        why = "counting starts at 1 and '" + name + "' holds " + std::to_string(items.size()) + " item(s)";
        return false;
    }
    // The item is copied out first because `items` refers into `v`; assigning straight to `v`
    // could destroy the list while its item is still being read.
    Value item = items[static_cast<size_t>(nth - 1)];
    v = std::move(item);
    // When the member is not declared as a list, the item's type is unknown and null is passed on.
    memberType = memberType && memberType->kind == TypeKind::List ? memberType->element : nullptr;
    return true;
}

// The setter of a member: the property's when it has one (it guards the value), else the field's.
const std::function<bool(void*, const Value&)>* Setter(const TypeInfo* type, const std::string& name,
                                                       bool statics, const TypeInfo*& memberType) {
    // The order is the reverse of `ReadOne`, so a write goes through the property's setter even
    // where a read takes the field. The returned pointer refers to the type's own reflection data
    // and is not owned by the caller. A name with an index, such as "items#2", gets no special
    // treatment here, so a list item is not a target for a write.
    if (const PropertyInfo* p = type->FindProperty(name, Binding(statics)); p && p->CanWrite()) {
        memberType = p->type;
        return &p->set;
    }
    if (const FieldInfo* f = type->FindField(name, Binding(statics)); f && f->set) {
        memberType = f->type;
        return &f->set;
    }
    return nullptr;
}

// Looks through the bases too and ignores access and parameter counts; whether the member fits the
// command is decided later by `Walk`.
bool HasStatic(const TypeInfo* type, const std::string& name) {
    for (const TypeInfo* t = type; t; t = t->base) {
        for (const FieldInfo& f : t->fields)
            if (f.isStatic && f.name == name) return true;
        for (const PropertyInfo& p : t->properties)
            if (p.isStatic && p.name == name) return true;
        for (const MethodInfo& m : t->methods)
            if (m.isStatic && m.name == name) return true;
    }
    return false;
}

// Looks at the type's own members only, so a type that merely inherits a static one is not offered
// in suggestions.
bool HasAnyStatic(const TypeInfo* type) {
    for (const FieldInfo& f : type->fields)
        if (f.isStatic) return true;
    for (const PropertyInfo& p : type->properties)
        if (p.isStatic) return true;
    for (const MethodInfo& m : type->methods)
        if (m.isStatic) return true;
    return false;
}

// Follows `chain` from the holder; every step but the last is read.
Result<ScriptMembers::Member> Walk(void* holder, const TypeInfo* type, bool statics,
                                   const std::vector<std::string>& chain, ScriptMembers::Want want,
                                   std::string label) {
    ScriptMembers::Member m;
    m.label = std::move(label);
    // Only the first step can be static; after it there is a value to go on from. A chain of one
    // name skips the loop and leaves `steps` empty.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        Value v;
        const TypeInfo* vt = nullptr;
        std::string why;
        if (!ReadStep(holder, type, chain[i], statics && i == 0, v, vt, why)) return DataError(why);
        // The step has to be kept: `holder` may next point into this record's data, which must
        // live on after `v` goes out of scope, and `Write` needs the value and its holder to store
        // a change.
        m.steps.push_back({holder, type, chain[i], v});
        if (v.kind() == Value::Kind::Record && v.AsRecord().data && v.AsRecord().type) {
            holder = v.AsRecord().data.get();
            type = v.AsRecord().type;
        } else if (Object* o = v.AsObject()) {
            holder = o;
            // The object's own type is used rather than the declared `vt`, so members that only
            // the derived class has can be reached.
            type = o->GetType();
        } else {
            std::string upTo;
            for (size_t k = 0; k <= i; ++k) upTo += (k ? "." : "") + chain[k];
            // Names the chain up to the step that stopped it: for "target.weapon.name" with a null
            // weapon the message says 'target.weapon' is null.
            return DataError(Quoted(upTo) +
                             (v.IsNone() || v.kind() == Value::Kind::Object
                                  ? std::string(" is null (nothing to go on into)")
                                  : " holds a " + ScriptValues::TypeName(vt) + ", which has no members"));
        }
    }
    m.name = chain.back();
    m.holder = holder;
    m.holderType = type;
    // "Time.timeScale" is static, but in a longer chain the last member belongs to the value
    // reached, so it is looked up as an instance member.
    m.isStatic = statics && chain.size() == 1;
    const bool last = m.isStatic;
    bool found = false;
    if (want == ScriptMembers::Want::Call) {
        // Checks the name alone; argument count and types are left to `ScriptMembers::Call`, which
        // has the arguments.
        for (const TypeInfo* t = type; t && !found; t = t->base)
            for (const MethodInfo& mi : t->methods)
                if (mi.isPublic && mi.name == m.name && (!last || mi.isStatic)) found = true;
    } else if (want == ScriptMembers::Want::Write) {
        const TypeInfo* ignored = nullptr;
        found = Setter(type, m.name, last, ignored) != nullptr;
    } else {
        // "list#N" is read and checked by `Read`.
        const FieldInfo* f = type->FindField(m.name, Binding(last));
        const PropertyInfo* p = type->FindProperty(m.name, Binding(last));
        found = (f && f->get) || (p && p->CanRead()) || Getter(type, m.name, last) ||
                m.name.find('#') != std::string::npos;
    }
    if (!found) return DataError(ScriptMembers::NoMember(type, m.name, want));
    return m;
}

}  // namespace

// "SceneObject" is listed although it is no component, because `ResolveHolder` accepts it as a
// type name. Types that share a name are listed once.
std::vector<std::string> ScriptMembers::ComponentTypeNames() {
    std::vector<std::string> names{"SceneObject"};
    for (const TypeInfo* t : TypeRegistry::All())
        if (t->IsSubclassOf(TypeOf<Component>()) &&
            std::find(names.begin(), names.end(), t->name) == names.end())
            names.push_back(t->name);
    return names;
}

std::vector<std::string> ScriptMembers::StaticTypeNames() {
    std::vector<std::string> names;
    for (const TypeInfo* t : TypeRegistry::All())
        if (HasAnyStatic(t) && std::find(names.begin(), names.end(), t->name) == names.end())
            names.push_back(t->name);
    return names;
}

// For Call, `statics` = false lists instance and static methods together. For Read and Write it
// selects exactly one of the two groups, which is why `NoMember` asks twice. Methods that `Read`
// could use as getters are not listed.
std::vector<std::string> ScriptMembers::MemberNames(const TypeInfo* type, Want want, bool statics) {
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    for (const TypeInfo* t = type; t; t = t->base) {
        if (want == Want::Call) {
            for (const MethodInfo& m : t->methods)
                if (m.isPublic && (!statics || m.isStatic)) add(m.name);
            continue;
        }
        for (const FieldInfo& f : t->fields)
            if (f.isStatic == statics &&
                (want == Want::Read ? static_cast<bool>(f.get) : static_cast<bool>(f.set)))
                add(f.name);
        for (const PropertyInfo& p : t->properties)
            if (p.isStatic == statics && (want == Want::Read ? p.CanRead() : p.CanWrite())) add(p.name);
    }
    return names;
}

std::string ScriptMembers::NoMember(const TypeInfo* type, const std::string& member, Want want) {
    const char* what = want == Want::Read    ? "readable member"
                       : want == Want::Write ? "writable member"
                                             : "public method";
    std::vector<std::string> names = MemberNames(type, want);
    for (const std::string& s : MemberNames(type, want, true)) names.push_back(s);
    return ScriptValues::TypeName(type) + " has no " + what + " " + Quoted(member) +
           NameSuggestions::Hint(member, names, 16);
}

// Finds the object, then the component on it. The names present are gathered first because each
// later error may list them, so a script writer sees what the object really has.
Result<ScriptMembers::Holder> ScriptMembers::ResolveHolder(World& world, std::string_view path,
                                                           const std::string& typeName) {
    Result<SceneObject*> found = ObjectPath::Resolve(world, path);
    if (!found) return found.error();
    SceneObject* o = *found;
    std::vector<std::string> present{"SceneObject"};
    for (Component* c : o->components()) present.push_back(c->GetType()->name);
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) {
        // A near match among the object's own components is preferred; only without one are all
        // component types searched for a suggestion.
        std::vector<std::string> near = NameSuggestions::Nearest(typeName, present);
        return DataError("unknown type " + Quoted(typeName) +
                         (near.empty() ? NameSuggestions::Hint(typeName, ComponentTypeNames(), 0)
                                       : NameSuggestions::Hint(typeName, present, 0)) +
                         " (object " + Quoted(path) + " has: " + Joined(present) + ")");
    }
    // The object itself acts as the holder here, since `GetComponent` deals only with components.
    if (t == TypeOf<SceneObject>()) return Holder{o, t, o};
    if (!t->IsSubclassOf(TypeOf<Component>()))
        return DataError(Quoted(typeName) + " is not a component type");
    Component* c = o->GetComponent(t);
    // `ExpectField` recognises this case by the leading "object "; keep that start.
    if (!c)
        return DataError("object " + Quoted(path) + " has no " + t->name + " (it has: " + Joined(present) +
                         ")");
    // Gives the component's own type instead of `t`, so that asking by a base class still offers
    // the members of the class actually found.
    return Holder{c, c->GetType(), o};
}

Result<ScriptMembers::Member> ScriptMembers::Resolve(World& world, std::string_view path,
                                                     std::string_view memberText, Want want) {
    std::string typeName;
    std::vector<std::string> chain;
    if (!SplitName(memberText, typeName, chain))
        return DataError(Quoted(memberText) + " is not <Type>.<member>");
    Result<Holder> h = ResolveHolder(world, path, typeName);
    if (!h) return h.error();
    return Walk(h->instance, h->type, false, chain, want, std::string(path) + " " + std::string(memberText));
}

// Answers quietly, without an error, since a word that fails is simply tried as an object path
// next. A '/' marks a path at once. "Time.timeScale" passes if `Time` is registered with such a
// static member; an object whose name merely contains a dot does not.
bool ScriptMembers::IsStaticName(std::string_view word) {
    if (word.find('/') != std::string_view::npos) return false;
    std::string typeName;
    std::vector<std::string> chain;
    if (!SplitName(word, typeName, chain)) return false;
    const TypeInfo* t = TypeRegistry::Find(typeName);
    return t && HasStatic(t, chain.front());
}

Result<ScriptMembers::Member> ScriptMembers::ResolveStatic(std::string_view memberText, Want want) {
    std::string typeName;
    std::vector<std::string> chain;
    if (!SplitName(memberText, typeName, chain))
        return DataError(Quoted(memberText) + " is not <Type>.<member>");
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t)
        return DataError("unknown type " + Quoted(typeName) +
                         NameSuggestions::Hint(typeName, StaticTypeNames(), 24));
    if (!HasStatic(t, chain.front())) {
        std::vector<std::string> names = MemberNames(t, Want::Read, true);
        for (const std::string& n : MemberNames(t, Want::Call, true)) names.push_back(n);
        return DataError(ScriptValues::TypeName(t) + " has no static member " + Quoted(chain.front()) +
                         NameSuggestions::Hint(chain.front(), names, 16));
    }
    // The null holder marks the chain as starting from a type; `Write` later recognises a static
    // start by it.
    return Walk(nullptr, t, true, chain, want, std::string(memberText));
}

// The last step is read now, not when the member was resolved, and an index such as "items#2" is
// checked against the list as it is at this moment.
Result<Value> ScriptMembers::Read(const Member& m, const TypeInfo*& type) {
    Value v;
    std::string why;
    if (!ReadStep(m.holder, m.holderType, m.name, m.isStatic, v, type, why)) return DataError(why);
    return v;
}

// The member's type is found first because it decides how the text is parsed. Parsing and the
// setter can each refuse the value, and a refusal by the last setter returns before any step is
// written back.
Status ScriptMembers::Write(const Member& m, std::string_view text, const ScriptValueContext& context) {
    const TypeInfo* type = nullptr;
    const auto* set = Setter(m.holderType, m.name, m.isStatic, type);
    if (!set) return DataError(NoMember(m.holderType, m.name, Want::Write));
    Result<Value> v = ScriptValues::Parse(type, text, context);
    if (!v) return v.error();
    if (!(*set)(m.holder, *v))
        return DataError(Quoted(text) + " does not fit " + m.name + " (a " + ScriptValues::TypeName(type) +
                         ")");
    // Value records along the chain were changed in their copies: write each back into its holder.
    for (size_t i = m.steps.size(); i-- > 0;) {
        const Member::Step& s = m.steps[i];
        if (s.value.kind() != Value::Kind::Record || !s.value.AsRecord().type ||
            !s.value.AsRecord().type->IsValueType())
            break;
        if (s.member.find('#') != std::string::npos)
            return DataError("'" + s.member +
                             "' is an item of a list of values: it cannot be written through");
        const TypeInfo* ignored = nullptr;
        // `isStatic` is false for a chain of several names, so a static first step is recognised
        // by its null holder, matching `statics && i == 0` in `Walk`.
        const auto* back = Setter(s.type, s.member, m.steps.front().holder == nullptr && i == 0, ignored);
        if (!back) return DataError(Quoted(s.member) + " cannot be written (it has no setter)");
        if (!(*back)(s.holder, s.value))
            return DataError(Quoted(s.member) + " did not take the changed value");
    }
    return {};
}

// Tries the overloads from the most derived type up, in declared order, and takes the first whose
// parameters all accept the texts. There is no ranking: if two overloads fit, the earlier one is
// called.
Result<Value> ScriptMembers::Call(const Member& m, const std::vector<std::string>& args,
                                  const ScriptValueContext& context, const TypeInfo*& resultType) {
    const MethodInfo* chosen = nullptr;
    std::vector<Value> values;
    std::string firstMismatch;
    std::string counts;
    for (const TypeInfo* t = m.holderType; t && !chosen; t = t->base)
        for (const MethodInfo& mi : t->methods) {
            if (mi.name != m.name || !mi.isPublic || (m.isStatic && !mi.isStatic)) continue;
            counts += (counts.empty() ? "" : " or ") + std::to_string(mi.parameters.size());
            if (mi.parameters.size() != args.size()) continue;
            // Collected afresh for each overload, so arguments converted for one that failed do
            // not leak into the next.
            std::vector<Value> converted;
            bool fits = true;
            for (size_t i = 0; i < args.size() && fits; ++i) {
                Result<Value> v = ScriptValues::Parse(mi.parameters[i], args[i], context);
                fits = v.ok();
                if (fits)
                    converted.push_back(std::move(*v));
                else if (firstMismatch.empty())
                    firstMismatch =
                        "argument " + std::to_string(i + 1) + " of " + m.name + ": " + v.error().message;
            }
            if (fits) {
                chosen = &mi;
                values = std::move(converted);
                break;
            }
        }
    // The most telling cause is reported: no public method of that name, then an argument that did
    // not convert, then the count. Overloads with 1 and 2 parameters given three arguments yield
    // "takes 1 or 2 argument(s), not 3".
    if (!chosen) {
        if (counts.empty()) return DataError(NoMember(m.holderType, m.name, Want::Call));
        if (!firstMismatch.empty()) return DataError(firstMismatch);
        return DataError(ScriptValues::TypeName(m.holderType) + "." + m.name + " takes " + counts +
                         " argument(s), not " + std::to_string(args.size()));
    }
    Value result;
    if (!chosen->invoke(chosen->isStatic ? nullptr : m.holder, values, &result))
        return DataError("the arguments do not fit " + m.name);
    resultType = chosen->returnType;
    return result;
}

}  // namespace platform
