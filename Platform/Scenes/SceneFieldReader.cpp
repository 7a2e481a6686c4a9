/*
 * Checks and applies the field data of one component entry, and resolves the object references and
 * event calls in it against the scene document. `Check` runs a `FieldReader` without an instance
 * and gathers every problem; `Apply` runs one on a live instance and returns a status. `ReadRef`
 * and `ReadEvents` serve both: a null output means check only, otherwise the built objects are
 * looked up by description index. Tests are made on descriptions, so a wrong path or a missing
 * component shows up before anything is built. `reader_` is set only while one of the two runs,
 * and reading a call's argument depends on it.
 */
#include "Platform/Scenes/SceneFieldReader.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {

namespace {

std::string TypeLabel(const TypeInfo* t) {
    return FieldReader::TypeLabel(t);
}

std::string Got(const JsonValue& node) {
    return std::string("got ") + node.KindName();
}

// Walks names below `from` depth-first: every child of the next name is tried in order, and the
// first one below which the whole rest of the path is found wins ("A/B/C" finds C under the
// second B when only that one has it).
const SceneObjectDesc* Walk(const SceneObjectDesc* from, std::string_view rest) {
    // An empty rest means the path has been used up and `from` is the answer. So a trailing slash
    // does no harm: "A/" leaves an empty tail after A.
    if (!from || rest.empty()) return from;
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    for (const SceneObjectDesc* c : from->children)
        if (c->name == part)
            if (const SceneObjectDesc* d = Walk(c, tail)) return d;
    return nullptr;
}

// The public methods of a type and its bases, for suggestions.
std::vector<std::string> MethodNames(const TypeInfo* type) {
    // Goes from the type to its bases and keeps each name once, so overloads and overrides do not
    // crowd the suggestions.
    std::vector<std::string> names;
    for (const TypeInfo* t = type; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.isPublic && !m.isStatic && std::find(names.begin(), names.end(), m.name) == names.end())
                names.push_back(m.name);
    return names;
}

}  // namespace

// The field reader puts the field's path in `path`, where a scene problem has the object's. The
// field path therefore moves into the message, and must do so before it is overwritten: path
// "speed" with message "too big" becomes "field 'speed': too big".
DataError SceneFieldReader::AsSceneProblem(DataError e, const std::string& file,
                                           const std::string& objectPath) {
    if (!e.path.empty()) e.message = "field '" + e.path + "': " + e.message;
    e.path = objectPath;
    // An error that already names a file keeps it, since its position refers to that file.
    if (e.file.empty()) e.file = file;
    return e;
}

// The error is placed in the file the component came from, which may be a template's, and `path`
// holds the field path until `AsSceneProblem` turns it into the object's. All failures found here
// share one error code.
DataError SceneFieldReader::Fail(const JsonValue& at, std::string message, const FieldPath& where) const {
    DataError e = component_.source->json->ErrorAt(
        at, std::move(message), kJsonErrorCodeBase + static_cast<int>(JsonError::WrongType));
    e.path = where.Text();
    return e;
}

// Finds as many problems as it can in one run and writes to no instance. `owner` is used only for
// the object path in the messages.
void SceneFieldReader::Check(const SceneObjectDesc& owner, SceneProblems& problems) {
    if (!component_.fields) return;
    FieldReader reader(*component_.source->json, FieldRules::SceneData(), this);
    // `ReadCall` reaches the field reader through this pointer. It refers to a local, so it has to
    // be cleared before the function returns.
    reader_ = &reader;
    std::vector<DataError> errors;
    // With a list to collect into, the problems are taken from there, and the return value below
    // is not needed.
    reader.CollectErrors(&errors);
    (void)reader.CheckMembers(*component_.fields, component_.type, FieldPath{nullptr, component_.type->name});
    reader_ = nullptr;
    // Leaves before the object path is built, which spares a clean component the cost.
    if (errors.empty() && reader.warnings().empty()) return;
    const std::string path = owner.Path();
    // Stops handing over errors once the limit is reached; warnings have a limit of their own and
    // are still passed on.
    for (DataError& e : errors)
        if (!problems.Error(AsSceneProblem(std::move(e), component_.source->label, path))) break;
    for (DataError& w : reader.warnings())
        problems.Warn(AsSceneProblem(std::move(w), component_.source->label, path));
}

// An entry without fields succeeds and leaves the instance untouched. A failure comes back with
// the field's path still in `path`, not the object's, and warnings are not passed on.
Status SceneFieldReader::Apply(void* instance) {
    if (!component_.fields) return {};
    FieldReader reader(*component_.source->json, FieldRules::SceneData(), this);
    reader_ = &reader;
    Status s = reader.ApplyMembers(*component_.fields, component_.type, instance,
                                   FieldPath{nullptr, component_.type->name});
    reader_ = nullptr;
    return s;
}

// Resolves a path to a description, or null. With a `refRoot` the path starts below that object,
// whose own name is not part of it, and "." is the object itself. Without one the first name must
// be a root's: "Systems/SceneLoader" is the child SceneLoader of the root Systems.
const SceneObjectDesc* SceneFieldReader::Find(std::string_view path) const {
    if (const SceneObjectDesc* root = component_.refRoot)
        return path == "." ? root : (path.empty() ? nullptr : Walk(root, path));
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // A path that is empty, or made of slashes alone, names no object.
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Roots may share a name, so a root under which the rest is not found does not end the search.
    for (const SceneObjectDesc* r : doc_.roots)
        if (r->name == first)
            if (const SceneObjectDesc* d = Walk(r, rest)) return d;
    return nullptr;
}

// Called after `Find` has failed, to explain where the path breaks off. It follows the first child
// of each name and does not go back, so among objects of the same name the hint describes the
// first branch.
DataError SceneFieldReader::NoObjectAt(const JsonValue& at, std::string_view path,
                                       const FieldPath& where) const {
    DataError e = Fail(at, "no object at '" + std::string(path) + "'", where);
    // Follows the path as far as it goes; the names where it stops are the candidates.
    std::string_view rest = path;
    std::string prefix;
    std::vector<SceneObjectDesc*> level;
    if (component_.refRoot) {
        level = component_.refRoot->children;
    } else {
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        level = doc_.roots;
    }
    // An empty path skips the loop and gets the plain message without suggestions.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        const SceneObjectDesc* next = nullptr;
        for (SceneObjectDesc* d : level)
            if (d->name == part) {
                next = d;
                break;
            }
        if (!next) {
            // The distinct names at the level where the path broke off; siblings often share one,
            // and repeats would waste the space for suggestions.
            std::vector<std::string> names;
            for (const SceneObjectDesc* d : level)
                if (std::find(names.begin(), names.end(), d->name) == names.end())
                    names.emplace_back(d->name);
            // The unread part of the path is added to each suggestion, so that it can be pasted
            // whole. If "Sytems/Loader" fails at its first name and Systems is close enough, the
            // suggestion is "Systems/Loader".
            const std::string tail =
                slash == std::string_view::npos ? "" : "/" + std::string(rest.substr(slash + 1));
            for (const std::string& n : NameSuggestions::Nearest(part, names))
                e.suggestions.push_back(prefix + n + tail);
            // With no name close enough, the message lists what is there, but only up to 12 names
            // to keep it readable.
            if (e.suggestions.empty() && !names.empty() && names.size() <= 12) {
                e.message += prefix.empty() ? " (the roots are "
                                            : " ('" + prefix.substr(0, prefix.size() - 1) + "' holds ";
                for (size_t i = 0; i < names.size(); ++i) e.message.append(i ? ", " : "").append(names[i]);
                e.message += ")";
            }
            break;
        }
        // Keeps the matched part with a trailing slash, so a suggested name can be added directly;
        // the message above cuts that slash off again.
        prefix.append(part).append("/");
        level = next->children;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return e;
}

// Lists what the object will carry, including types that the document's check added, and draws the
// suggestions from those types alone.
DataError SceneFieldReader::HasNo(const JsonValue& at, const SceneObjectDesc& d, std::string_view path,
                                  const TypeInfo* type, const FieldPath& where) const {
    std::string carried;
    std::vector<std::string> names;
    for (const TypeInfo* t : d.BuiltTypes()) {
        carried.append(carried.empty() ? "" : ", ").append(t->name);
        names.push_back(t->name);
    }
    DataError e = Fail(
        at, "object '" + std::string(path) + "' has no " + type->name + " (it has " + carried + ")", where);
    e.suggestions = NameSuggestions::Nearest(type->name, names);
    return e;
}

// Descriptions and built objects share one index. Beyond the end of the list the object does not
// exist yet, and the result is null. `objects_` is read without a test, so callers come here only
// when there is something to write.
SceneObject* SceneFieldReader::Built(const SceneObjectDesc* d) const {
    return d->index < objects_->size() ? (*objects_)[d->index] : nullptr;
}

// A component type named in data; null with `error` set.
const TypeInfo* SceneFieldReader::ComponentType(const JsonValue& node, const FieldPath& where,
                                                DataError& error) const {
    if (!node.IsString()) {
        error = Fail(node, "\"component\" must be a type name", where);
        return nullptr;
    }
    const TypeInfo* c = TypeRegistry::Find(node.AsString());
    if (!c) {
        error = Fail(node, "unknown component type '" + std::string(node.AsString()) + "'", where);
        // Types that cannot be created are offered too, unlike for a component entry: a reference
        // may name a base class, which `Carries` matches through a derived component.
        std::vector<std::string> names;
        for (const TypeInfo* t : TypeRegistry::All())
            if (t->IsSubclassOf(TypeOf<Component>())) names.push_back(t->name);
        error.suggestions = NameSuggestions::Nearest(node.AsString(), names);
    } else if (!c->IsSubclassOf(TypeOf<Component>())) {
        error = Fail(node, "'" + std::string(node.AsString()) + "' is not a component type", where);
        // The null tells the caller to return `error`.
        c = nullptr;
    }
    return c;
}

// Checks the shape first, then the wanted type, then whether the object or template carries it,
// and writes `out` last. On failure `out` is untouched.
Status SceneFieldReader::ReadRef(const JsonValue& node, const TypeInfo* refType, Value* out,
                                 const FieldPath& where) {
    // The type the reference points to: the object type itself or a component type.
    const TypeInfo* target = refType->element;
    if (!node.IsObject())
        return Fail(node, "expected {\"ref\": \"Path\"}, {\"template\": \"Path\"} or null, " + Got(node),
                    where);
    for (const JsonValue& m : node.members())
        if (m.key() != "ref" && m.key() != "template" && m.key() != "component") {
            DataError e = Fail(node, "unknown key '" + std::string(m.key()) + "' in a reference", where);
            e.suggestions = NameSuggestions::Nearest(m.key(), {"ref", "template", "component"});
            return e;
        }
    const JsonValue* refN = node.Find("ref");
    const JsonValue* tmplN = node.Find("template");
    const JsonValue* compN = node.Find("component");
    // The two tests are equal when both keys are given or neither is, and both cases are refused.
    if ((refN != nullptr) == (tmplN != nullptr))
        return Fail(node, "a reference needs exactly one of \"ref\" and \"template\"", where);
    const JsonValue& pathN = refN ? *refN : *tmplN;
    if (!pathN.IsString()) return Fail(node, "the reference path must be a string", where);
    const std::string_view path = pathN.AsString();
    // Stays null when the reference is to the object itself; otherwise it is the component type to
    // look for on that object.
    const TypeInfo* comp = nullptr;
    if (compN) {
        DataError error;
        comp = ComponentType(*compN, where, error);
        if (!comp) return error;
        // An explicit "component" may narrow the field's type, for example to a derived class
        // where the field takes a base, but may not lead outside it.
        if (!comp->IsSubclassOf(target))
            return Fail(node, "a " + comp->name + " does not fit a " + TypeLabel(target) + " reference",
                        where);
    } else if (target != TypeOf<SceneObject>()) {
        if (!target->IsSubclassOf(TypeOf<Component>()))
            return Fail(node, "references to " + TypeLabel(target) + " cannot be read from scene data",
                        where);
        // Without the key, the field's own type decides which component is fetched.
        comp = target;
    }
    if (refN) {
        const SceneObjectDesc* d = Find(path);
        if (!d) return NoObjectAt(node, path, where);
        // Asked of the description, so a missing component is reported by a check in which no
        // object exists.
        if (comp && !d->Carries(comp)) return HasNo(node, *d, path, comp, where);
        // Only when a value is wanted. If the object has not been built, the value written is a
        // null object.
        if (out) {
            SceneObject* o = Built(d);
            *out = Value::FromObject(comp && o ? static_cast<Object*>(o->GetComponent(comp)) : o);
        }
        return {};
    }
    Result<const SceneDocument*> tdoc = templates_.Checked(path);
    if (!tdoc) {
        // A missing template is this file's problem; a template that does not read, its own.
        const DataError& te = tdoc.error();
        // An error without a file becomes this field's own, with its suggestions. One from inside
        // the template is quoted whole, so its file and line are still shown, though the problem
        // is placed at the reference.
        DataError e = Fail(node, te.file.empty() ? te.message : SceneProblemText(te), where);
        if (te.file.empty()) e.suggestions = te.suggestions;
        return e;
    }
    // Only the template's root counts; a component on one of its children does not satisfy the
    // reference.
    if (comp && !(*tdoc)->roots.front()->Carries(comp))
        return Fail(node, "template '" + std::string(path) + "' has no " + comp->name, where);
    // The instance is asked for only when there is a value to write, so a check does not call for
    // one.
    if (out) {
        SceneObject* t = templates_.Instance(path);
        *out = Value::FromObject(comp && t ? static_cast<Object*>(t->GetComponent(comp)) : t);
    }
    return {};
}

// Null and an empty array both mean no calls. The first bad call ends the reading, and calls added
// before it stay in the list.
Status SceneFieldReader::ReadEvents(const JsonValue& node, const TypeInfo* type, EventListBase* list,
                                    const FieldPath& where) {
    if (node.IsNull()) return {};
    if (!node.IsArray()) return Fail(node, "an event list must be an array of calls, " + Got(node), where);
    // The index goes into the field path, so the message tells which call is wrong.
    // `type->element` is the type of the value the event passes.
    for (size_t i = 0; i < node.items().size(); ++i)
        if (Status s = ReadCall(node.items()[i], type->element, list, FieldPath{&where, {}, i}); !s) return s;
    return {};
}

// Works out the target's type first, because the method is looked up on it, and then picks one of
// three modes. The call is added only after every check has passed, so the list never gets a
// half-read one.
Status SceneFieldReader::ReadCall(const JsonValue& call, const TypeInfo* argType, EventListBase* list,
                                  const FieldPath& where) {
    if (!call.IsObject()) return Fail(call, "a call must be an object", where);
    static const std::vector<std::string> kKeys = {"target", "singleton", "component",
                                                   "method", "arg",       "dynamic"};
    for (const JsonValue& m : call.members())
        if (std::find(kKeys.begin(), kKeys.end(), m.key()) == kKeys.end()) {
            DataError e = Fail(call, "unknown key '" + std::string(m.key()) + "' in a call", where);
            e.suggestions = NameSuggestions::Nearest(m.key(), kKeys);
            return e;
        }
    const JsonValue* targetN = call.Find("target");
    const JsonValue* singletonN = call.Find("singleton");
    const JsonValue* compN = call.Find("component");
    const JsonValue* methodN = call.Find("method");
    const JsonValue* argN = call.Find("arg");
    const JsonValue* dynamicN = call.Find("dynamic");
    if (!methodN || !methodN->IsString() || methodN->AsString().empty())
        return Fail(call, "a call needs a \"method\" name", where);
    // Both keys together are refused, and so is a call with neither.
    if ((targetN != nullptr) == (singletonN != nullptr))
        return Fail(call, "a call needs exactly one of \"target\" and \"singleton\"", where);
    PersistentCall pc;
    pc.method = methodN->AsString();
    const TypeInfo* targetType = nullptr;
    if (singletonN) {
        if (!singletonN->IsString()) return Fail(call, "\"singleton\" must be a type name", where);
        if (compN) return Fail(call, "a singleton call takes no \"component\"", where);
        targetType = TypeRegistry::Find(singletonN->AsString());
        if (!targetType) {
            DataError e =
                Fail(call, "unknown singleton type '" + std::string(singletonN->AsString()) + "'", where);
            std::vector<std::string> names;
            // Suggests only types with a static Instance, as a field or a property; the test
            // matches the one applied to the named type below.
            for (const TypeInfo* t : TypeRegistry::All())
                if (t->FindField("Instance", kStatic | kAnyAccess) ||
                    t->FindProperty("Instance", kStatic | kAnyAccess))
                    names.push_back(t->name);
            e.suggestions = NameSuggestions::Nearest(singletonN->AsString(), names);
            return e;
        }
        if (!targetType->FindField("Instance", kStatic | kAnyAccess) &&
            !targetType->FindProperty("Instance", kStatic | kAnyAccess))
            return Fail(call, "type '" + std::string(singletonN->AsString()) + "' has no static Instance",
                        where);
        // A singleton call stores the type's full name and leaves `target` at its default.
        pc.singletonType = targetType->fullName;
    } else {
        if (!targetN->IsString()) return Fail(call, "\"target\" must be an object path", where);
        const SceneObjectDesc* d = Find(targetN->AsString());
        if (!d) return NoObjectAt(call, targetN->AsString(), where);
        if (compN) {
            DataError error;
            targetType = ComponentType(*compN, where, error);
            if (!targetType) return error;
            if (!d->Carries(targetType)) return HasNo(call, *d, targetN->AsString(), targetType, where);
        } else {
            // Without a component the method is looked up on the object itself.
            targetType = TypeOf<SceneObject>();
        }
        // A check has no built objects, so the handle is filled only when building; an object or
        // component that is not there gives an empty handle.
        if (building()) {
            SceneObject* o = Built(d);
            Object* t = o && compN ? static_cast<Object*>(o->GetComponent(targetType)) : o;
            pc.target = t ? t->handle() : ObjectHandle{};
        }
    }
    // Leaving the key out and giving false mean the same.
    bool dynamic = false;
    if (dynamicN) {
        if (!dynamicN->IsBool()) return Fail(call, "\"dynamic\" must be true or false", where);
        dynamic = dynamicN->AsBool();
    }
    // Refers into `pc`, so it must not be used once `pc` has been moved into the list at the end.
    const std::string& name = pc.method;
    auto noMethod = [&](std::string message) {
        DataError e = Fail(call, std::move(message), where);
        e.suggestions = NameSuggestions::Nearest(name, MethodNames(targetType));
        return e;
    };
    // The three modes in short: "dynamic": true passes on the event's own value, "arg": 3 passes 3
    // every time, and a call with neither passes nothing.
    if (dynamic) {
        if (argN) return Fail(call, "a dynamic call takes no \"arg\"", where);
        if (!argType || argType->kind == TypeKind::Void)
            return Fail(call, "this event passes no value to a dynamic call", where);
        // The lookup is by the event's value type, so an overload taking another type does not
        // count by name alone.
        const TypeInfo* params[] = {argType};
        if (!targetType->FindMethod(name, params, kPublic | kInstance))
            return noMethod("no public method " + name + "(" + TypeLabel(argType) + ") on " +
                            targetType->name);
        pc.mode = PersistentCall::Mode::Dynamic;
    } else if (argN) {
        // No argument type is known before the method is, so the search goes by name and parameter
        // count, from the type to its bases. The first match decides how "arg" is read; if the
        // value does not fit, no other overload is tried.
        const MethodInfo* m = nullptr;
        for (const TypeInfo* t = targetType; t && !m; t = t->base)
            for (const MethodInfo& cand : t->methods)
                if (cand.name == name && cand.parameters.size() == 1 && cand.isPublic && !cand.isStatic) {
                    m = &cand;
                    break;
                }
        if (!m) return noMethod("no public one-parameter method " + name + " on " + targetType->name);
        Value arg;
        // Stays false when the value is null, which is no error to the field reader but cannot
        // serve as an argument here.
        bool present = false;
        const FieldPath argPath{&where, "arg"};
        // The argument is read by the same rules as a field. When not building, the null output
        // makes this a check, and the stored argument stays empty.
        if (Status s =
                reader_->ReadValue(*argN, m->parameters[0], building() ? &arg : nullptr, present, argPath);
            !s)
            return s;
        if (!present) return Fail(*argN, "null does not fit a " + TypeLabel(m->parameters[0]), argPath);
        pc.mode = PersistentCall::Mode::Fixed;
        pc.argument = std::move(arg);
    } else {
        // Asks for zero parameters explicitly, so an overload that takes one is not mistaken for a
        // match.
        if (!targetType->FindMethod(name, size_t{0}, kPublic | kInstance))
            return noMethod("no public method " + name + "() on " + targetType->name);
        pc.mode = PersistentCall::Mode::Void;
    }
    // Without a list the finished call is dropped: the checks were the whole purpose.
    if (list) list->AddPersistentCall(std::move(pc));
    return {};
}

}  // namespace platform
