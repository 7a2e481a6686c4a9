#include "Platform/Scenes/SceneFieldReader.h"

#include <climits>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {

bool SceneDescCarries(const SceneObjectDesc& d, const TypeInfo* type) {
    for (const TypeInfo* t : d.builtTypes)
        if (t->IsSubclassOf(type)) return true;
    return false;
}

namespace {

std::string TypeLabel(const TypeInfo* t) {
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
            return t->name;
    }
}

// Walks names below `from` depth-first: every child of the next name is tried in order, and the
// first one below which the whole rest of the path is found wins ("A/B/C" finds C under the
// second B when only that one has it).
const SceneObjectDesc* Walk(const SceneObjectDesc* from, std::string_view rest) {
    if (!from || rest.empty()) return from;
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    for (const auto& c : from->children)
        if (c->name == part)
            if (const SceneObjectDesc* d = Walk(c.get(), tail)) return d;
    return nullptr;
}

// Instance fields and properties of a type by name, built once per type: scene data names
// members by the thousand, and the reflection lists are searched one by one.
struct MemberTable {
    struct Entry {
        const FieldInfo* field = nullptr;
        const PropertyInfo* property = nullptr;
    };
    std::unordered_map<std::string_view, Entry> byName;
    std::vector<std::string> names;  // for suggestions

    Entry Find(std::string_view key) const {
        auto it = byName.find(key);
        return it == byName.end() ? Entry{} : it->second;
    }

    static const MemberTable& Of(const TypeInfo* type) {
        static std::unordered_map<const TypeInfo*, std::unique_ptr<MemberTable>> tables;
        std::unique_ptr<MemberTable>& t = tables[type];
        if (!t) {
            t = std::make_unique<MemberTable>();
            // A field shadows a property of the same name, and a type's own members its bases'.
            for (const TypeInfo* k = type; k; k = k->base)
                for (const FieldInfo& f : k->fields)
                    if (!f.isStatic && !t->byName.count(f.name)) {
                        t->byName[f.name].field = &f;
                        t->names.push_back(f.name);
                    }
            for (const TypeInfo* k = type; k; k = k->base)
                for (const PropertyInfo& p : k->properties)
                    if (!p.isStatic && !t->byName.count(p.name)) {
                        t->byName[p.name].property = &p;
                        t->names.push_back(p.name);
                    }
        }
        return *t;
    }
};

// Values that read the same whether or not the objects are built: no references, events, named
// assets or records that could hold them.
bool PlainValueType(const TypeInfo* t) {
    if (!t || (t->flags & kTypeNamedAsset)) return false;
    switch (t->kind) {
        case TypeKind::Bool:
        case TypeKind::Int:
        case TypeKind::Float:
        case TypeKind::Double:
        case TypeKind::String:
        case TypeKind::Enum:
            return true;
        case TypeKind::Record:
            return t == TypeOf<Vector2>() || t == TypeOf<Vector3>() || t == TypeOf<Vector4>() ||
                   t == TypeOf<Quaternion>();
        case TypeKind::List:
            return PlainValueType(t->element);
        default:
            return false;
    }
}

std::string Got(const SceneJson& node) {
    return std::string("got ") + node.KindName();
}

bool ReadInt(const SceneJson& node, int& out) {
    double d;
    if (node.kind == SceneJson::Kind::Int) {
        if (node.integer < INT_MIN || node.integer > INT_MAX) return false;
        out = static_cast<int>(node.integer);
        return true;
    }
    if (node.kind != SceneJson::Kind::Double) return false;
    d = node.number;
    if (!std::isfinite(d) || std::floor(d) != d || d < INT_MIN || d > INT_MAX) return false;
    out = static_cast<int>(d);
    return true;
}

}  // namespace

std::string SceneFieldPath::Text() const {
    std::string s = parent ? parent->Text() : std::string();
    if (key.empty())
        s.append("[").append(std::to_string(index)).append("]");
    else
        s.append(parent ? "." : "").append(key);
    return s;
}

bool SceneFieldReader::ApplyFields(const TypeInfo* type, const SceneJson& fields, void* instance,
                                   std::string& err) {
    const SceneFieldPath root{nullptr, type->name};
    for (const SceneJsonMember& m : fields.members)
        if (!m.shadowed && !ApplyMember(type, m.key, m.value, instance, SceneFieldPath{&root, m.key}, err))
            return false;
    return true;
}

// True when checking with values kept and a value of `type` can be read without built objects.
bool SceneFieldReader::Keeps(const TypeInfo* type) {
    if (!prepare_ || building()) return false;
    if (PlainValueType(type)) return true;
    prepareAll_ = false;
    return false;
}

bool SceneFieldReader::CheckAndPrepare(const TypeInfo* type, const SceneJson& fields,
                                       std::vector<ScenePreparedValue>& prepared, bool& all,
                                       std::string& err) {
    prepared.clear();
    prepare_ = &prepared;
    prepareAll_ = true;
    bool ok = ApplyFields(type, fields, nullptr, err);
    prepare_ = nullptr;
    all = ok && prepareAll_;
    if (!all) prepared.clear();
    return ok;
}

bool SceneFieldReader::Fail(std::string& err, const SceneFieldPath& where, const std::string& what) {
    err = "field '" + where.Text() + "': " + what;
    return false;
}
SceneFieldReader::Read SceneFieldReader::FailRead(std::string& err, const SceneFieldPath& where,
                                                  const std::string& what) {
    Fail(err, where, what);
    return Read::Fail;
}

bool SceneFieldReader::ApplyMember(const TypeInfo* owner, std::string_view key, const SceneJson& node,
                                   void* instance, const SceneFieldPath& where, std::string& err) {
    at_ = &node;
    const MemberTable::Entry member = MemberTable::Of(owner).Find(key);
    if (const FieldInfo* f = member.field) {
        if (f->type->asEventList) {
            prepareAll_ = false;
            EventListBase* list =
                instance && f->address ? f->type->asEventList(f->address(instance)) : nullptr;
            return ReadEvents(node, f->type->element, list, where, err);
        }
        if (!f->set) return Fail(err, where, "a " + TypeLabel(f->type) + " cannot be set from scene data");
        Value v;
        const bool keep = Keeps(f->type);
        Read r = ReadValue(node, f->type, instance || keep ? &v : nullptr, where, err);
        if (r == Read::Fail) return false;
        if (keep && r == Read::Ok) prepare_->push_back({f, nullptr, key, std::move(v)});
        if (r == Read::Ok && instance && !f->set(instance, v))
            return Fail(err, where, "the value does not fit a " + TypeLabel(f->type));
        return true;
    }
    if (const PropertyInfo* p = member.property) {
        if (!p->CanWrite()) return Fail(err, where, "the property is read-only");
        Value v;
        const bool keep = Keeps(p->type);
        Read r = ReadValue(node, p->type, instance || keep ? &v : nullptr, where, err);
        if (r == Read::Fail) return false;
        if (keep && r == Read::Ok) prepare_->push_back({nullptr, p, key, std::move(v)});
        if (r == Read::Ok && instance && !p->set(instance, v))
            return Fail(err, where, "the value does not fit a " + TypeLabel(p->type));
        return true;
    }
    err = "unknown field '" + std::string(key) + "' of '" + owner->name + "'" +
          NameSuggestions::Hint(key, MemberTable::Of(owner).names, 16);
    return false;
}

SceneFieldReader::Read SceneFieldReader::ReadValue(const SceneJson& node, const TypeInfo* type, Value* out,
                                                   const SceneFieldPath& where, std::string& err) {
    at_ = &node;
    if ((type->flags & kTypeNamedAsset) && node.IsString()) return ReadAssetName(node, type, out, where, err);
    switch (type->kind) {
        case TypeKind::Bool:
            if (node.kind != SceneJson::Kind::Bool)
                return FailRead(err, where, "expected true or false, " + Got(node));
            if (out) *out = Value(node.boolean);
            return Read::Ok;
        case TypeKind::Int: {
            int v = 0;
            if (!ReadInt(node, v))
                return FailRead(err, where, "expected an integer in the int range, " + Got(node));
            if (out) *out = Value(v);
            return Read::Ok;
        }
        case TypeKind::Float:
            if (!node.IsNumber()) return FailRead(err, where, "expected a number, " + Got(node));
            if (!std::isfinite(static_cast<float>(node.number)))
                return FailRead(err, where, "the number is out of the float range");
            if (out) *out = Value(static_cast<float>(node.number));
            return Read::Ok;
        case TypeKind::Double:
            if (!node.IsNumber()) return FailRead(err, where, "expected a number, " + Got(node));
            if (out) *out = Value(node.number);
            return Read::Ok;
        case TypeKind::String:
            if (node.IsNull()) {
                if (out) *out = Value(std::string());
                return Read::Ok;
            }
            if (!node.IsString()) return FailRead(err, where, "expected a string, " + Got(node));
            if (out) *out = Value(std::string(node.text));
            return Read::Ok;
        case TypeKind::Enum: {
            int v = 0;
            if (node.IsString()) {
                const EnumValueInfo* ev = type->FindEnumValue(std::string(node.text));
                if (!ev)
                    return FailRead(err, where,
                                    "'" + std::string(node.text) + "' is not a value of " + type->name);
                v = ev->value;
            } else if (!ReadInt(node, v)) {
                return FailRead(err, where, "expected an enum value name or an integer, " + Got(node));
            }
            if (out) *out = Value(v);
            return Read::Ok;
        }
        case TypeKind::Record:
            return ReadRecord(node, type, out, where, err);
        case TypeKind::List: {
            if (node.IsNull()) return Read::Skip;
            if (!node.IsArray()) return FailRead(err, where, "expected an array, " + Got(node));
            std::vector<Value> items;
            for (size_t i = 0; i < node.items.size(); ++i) {
                Value item;
                Read r = ReadValue(node.items[i], type->element, out ? &item : nullptr,
                                   SceneFieldPath{&where, {}, i}, err);
                if (r == Read::Fail) return r;
                if (r == Read::Ok && out) items.push_back(std::move(item));
            }
            if (out) *out = Value::MakeList(std::move(items));
            return Read::Ok;
        }
        case TypeKind::Ref:
            if (node.IsNull()) {
                if (out) *out = Value();
                return Read::Ok;
            }
            return ReadRef(node, type->element, out, where, err) ? Read::Ok : Read::Fail;
        default:
            return FailRead(err, where, "a " + TypeLabel(type) + " cannot be read from scene data");
    }
}

SceneFieldReader::Read SceneFieldReader::ReadRecord(const SceneJson& node, const TypeInfo* type, Value* out,
                                                    const SceneFieldPath& where, std::string& err) {
    if (node.IsNull()) return Read::Skip;
    // The maths types also read from arrays.
    int arity = type == TypeOf<Vector2>()      ? 2
                : type == TypeOf<Vector3>()    ? 3
                : type == TypeOf<Vector4>()    ? 4
                : type == TypeOf<Quaternion>() ? 4
                                               : 0;
    if (arity && node.IsArray()) {
        bool euler = type == TypeOf<Quaternion>() && node.items.size() == 3;
        if (node.items.size() != static_cast<size_t>(arity) && !euler)
            return FailRead(err, where, "expected " + std::to_string(arity) + " numbers");
        float f[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < node.items.size(); ++i) {
            if (!node.items[i].IsNumber())
                return FailRead(err, where, "expected numbers, " + Got(node.items[i]));
            f[i] = static_cast<float>(node.items[i].number);
        }
        if (!out) return Read::Ok;
        if (type == TypeOf<Vector2>())
            *out = ValueTraits<Vector2>::To(Vector2(f[0], f[1]));
        else if (type == TypeOf<Vector3>())
            *out = ValueTraits<Vector3>::To(Vector3(f[0], f[1], f[2]));
        else if (type == TypeOf<Vector4>())
            *out = ValueTraits<Vector4>::To(Vector4(f[0], f[1], f[2], f[3]));
        else if (euler)
            *out = ValueTraits<Quaternion>::To(EulerToQuat(Vector3(f[0], f[1], f[2])));
        else
            *out = ValueTraits<Quaternion>::To(Quaternion(f[3], f[0], f[1], f[2]));
        return Read::Ok;
    }
    if (!node.IsObject())
        return FailRead(err, where,
                        std::string(type->flags & kTypeNamedAsset ? "expected a name or " : "expected ") +
                            "an object of " + type->name + " fields, " + Got(node));
    if (!type->createRecord) return FailRead(err, where, "a " + type->name + " cannot be created");
    std::shared_ptr<void> data = out ? type->createRecord() : nullptr;
    for (const SceneJsonMember& m : node.members)
        if (!m.shadowed && !ApplyMember(type, m.key, m.value, data.get(), SceneFieldPath{&where, m.key}, err))
            return Read::Fail;
    if (out) *out = Value::Box(type, std::move(data));
    return Read::Ok;
}

// The name goes to the member's setter as a string, which resolves it through the type's `Find`;
// the check resolves it the same way first, so a name that finds nothing fails before any build.
SceneFieldReader::Read SceneFieldReader::ReadAssetName(const SceneJson& node, const TypeInfo* type,
                                                       Value* out, const SceneFieldPath& where,
                                                       std::string& err) {
    if (!building() && !node.text.empty() && type->findNamedAsset && !type->findNamedAsset(node.text))
        return FailRead(err, where, "no " + type->name + " named '" + std::string(node.text) + "'");
    if (out) *out = Value(std::string(node.text));
    return Read::Ok;
}

const SceneObjectDesc* SceneFieldReader::Find(std::string_view path) const {
    if (refRoot_) return path == "." ? refRoot_ : (path.empty() ? nullptr : Walk(refRoot_, path));
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& r : doc_.roots)
        if (r->name == first)
            if (const SceneObjectDesc* d = Walk(r.get(), rest)) return d;
    return nullptr;
}

SceneObject* SceneFieldReader::Built(const SceneObjectDesc* d) const {
    auto it = objects_->find(d);
    return it == objects_->end() ? nullptr : it->second;
}

// A component type named in data; null with `err` set.
const TypeInfo* SceneFieldReader::ComponentType(const SceneJson& node, const SceneFieldPath& where,
                                                std::string& err) {
    if (!node.IsString()) {
        Fail(err, where, "\"component\" must be a type name");
        return nullptr;
    }
    const TypeInfo* c = TypeRegistry::Find(node.text);
    if (!c)
        Fail(err, where, "unknown component type '" + std::string(node.text) + "'");
    else if (!c->IsSubclassOf(TypeOf<Component>())) {
        Fail(err, where, "'" + std::string(node.text) + "' is not a component type");
        c = nullptr;
    }
    return c;
}

bool SceneFieldReader::ReadRef(const SceneJson& node, const TypeInfo* target, Value* out,
                               const SceneFieldPath& where, std::string& err) {
    if (!node.IsObject())
        return Fail(err, where,
                    "expected {\"ref\": \"Path\"}, {\"template\": \"Path\"} or null, " + Got(node));
    at_ = &node;
    for (const SceneJsonMember& m : node.members)
        if (m.key != "ref" && m.key != "template" && m.key != "component")
            return Fail(err, where, "unknown key '" + std::string(m.key) + "' in a reference");
    const SceneJson* refN = node.Find("ref");
    const SceneJson* tmplN = node.Find("template");
    const SceneJson* compN = node.Find("component");
    if ((refN != nullptr) == (tmplN != nullptr))
        return Fail(err, where, "a reference needs exactly one of \"ref\" and \"template\"");
    const SceneJson& pathN = refN ? *refN : *tmplN;
    if (!pathN.IsString()) return Fail(err, where, "the reference path must be a string");
    const TypeInfo* comp = nullptr;
    if (compN) {
        comp = ComponentType(*compN, where, err);
        if (!comp) return false;
        if (!comp->IsSubclassOf(target))
            return Fail(err, where,
                        "a " + comp->name + " does not fit a " + TypeLabel(target) + " reference");
    } else if (target != TypeOf<SceneObject>()) {
        if (!target->IsSubclassOf(TypeOf<Component>()))
            return Fail(err, where, "references to " + TypeLabel(target) + " cannot be read from scene data");
        comp = target;
    }
    if (refN) {
        const SceneObjectDesc* d = Find(pathN.text);
        if (!d) return Fail(err, where, "no object at '" + std::string(pathN.text) + "'");
        if (comp && !SceneDescCarries(*d, comp))
            return Fail(err, where, "object '" + std::string(pathN.text) + "' has no " + comp->name);
        if (out) {
            SceneObject* o = Built(d);
            *out = Value::FromObject(comp && o ? static_cast<Object*>(o->GetComponent(comp)) : o);
        }
        return true;
    }
    SceneError terr;
    const SceneDocument* tdoc = templates_.Checked(pathN.text, terr);
    if (!tdoc) return Fail(err, where, terr.ToString());
    if (comp && !SceneDescCarries(*tdoc->roots.front(), comp))
        return Fail(err, where, "template '" + std::string(pathN.text) + "' has no " + comp->name);
    if (out) {
        SceneObject* t = templates_.Instance(pathN.text);
        *out = Value::FromObject(comp && t ? static_cast<Object*>(t->GetComponent(comp)) : t);
    }
    return true;
}

bool SceneFieldReader::ReadEvents(const SceneJson& node, const TypeInfo* argType, EventListBase* list,
                                  const SceneFieldPath& where, std::string& err) {
    if (node.IsNull()) return true;
    if (!node.IsArray()) return Fail(err, where, "an event list must be an array of calls, " + Got(node));
    for (size_t i = 0; i < node.items.size(); ++i)
        if (!ReadCall(node.items[i], argType, list, SceneFieldPath{&where, {}, i}, err)) return false;
    return true;
}

bool SceneFieldReader::ReadCall(const SceneJson& call, const TypeInfo* argType, EventListBase* list,
                                const SceneFieldPath& where, std::string& err) {
    if (!call.IsObject()) return Fail(err, where, "a call must be an object");
    at_ = &call;
    for (const SceneJsonMember& m : call.members)
        if (m.key != "target" && m.key != "singleton" && m.key != "component" && m.key != "method" &&
            m.key != "arg" && m.key != "dynamic")
            return Fail(err, where, "unknown key '" + std::string(m.key) + "' in a call");
    const SceneJson* targetN = call.Find("target");
    const SceneJson* singletonN = call.Find("singleton");
    const SceneJson* compN = call.Find("component");
    const SceneJson* methodN = call.Find("method");
    const SceneJson* argN = call.Find("arg");
    const SceneJson* dynamicN = call.Find("dynamic");
    if (!methodN || !methodN->IsString() || methodN->text.empty())
        return Fail(err, where, "a call needs a \"method\" name");
    if ((targetN != nullptr) == (singletonN != nullptr))
        return Fail(err, where, "a call needs exactly one of \"target\" and \"singleton\"");
    PersistentCall pc;
    pc.method = methodN->text;
    const TypeInfo* targetType = nullptr;
    if (singletonN) {
        if (!singletonN->IsString()) return Fail(err, where, "\"singleton\" must be a type name");
        if (compN) return Fail(err, where, "a singleton call takes no \"component\"");
        targetType = TypeRegistry::Find(singletonN->text);
        if (!targetType)
            return Fail(err, where, "unknown singleton type '" + std::string(singletonN->text) + "'");
        if (!targetType->FindField("Instance", kStatic | kAnyAccess) &&
            !targetType->FindProperty("Instance", kStatic | kAnyAccess))
            return Fail(err, where, "type '" + std::string(singletonN->text) + "' has no static Instance");
        pc.singletonType = targetType->fullName;
    } else {
        if (!targetN->IsString()) return Fail(err, where, "\"target\" must be an object path");
        const SceneObjectDesc* d = Find(targetN->text);
        if (!d) return Fail(err, where, "no object at '" + std::string(targetN->text) + "'");
        if (compN) {
            targetType = ComponentType(*compN, where, err);
            if (!targetType) return false;
            if (!SceneDescCarries(*d, targetType))
                return Fail(err, where,
                            "object '" + std::string(targetN->text) + "' has no " + targetType->name);
        } else {
            targetType = TypeOf<SceneObject>();
        }
        if (building()) {
            SceneObject* o = Built(d);
            Object* t = o && compN ? static_cast<Object*>(o->GetComponent(targetType)) : o;
            pc.target = t ? t->handle() : ObjectHandle{};
        }
    }
    bool dynamic = false;
    if (dynamicN) {
        if (dynamicN->kind != SceneJson::Kind::Bool)
            return Fail(err, where, "\"dynamic\" must be true or false");
        dynamic = dynamicN->boolean;
    }
    const std::string& name = pc.method;
    if (dynamic) {
        if (argN) return Fail(err, where, "a dynamic call takes no \"arg\"");
        if (!argType || argType->kind == TypeKind::Void)
            return Fail(err, where, "this event passes no value to a dynamic call");
        const TypeInfo* params[] = {argType};
        if (!targetType->FindMethod(name, params, kPublic | kInstance))
            return Fail(err, where,
                        "no public method " + name + "(" + TypeLabel(argType) + ") on " + targetType->name);
        pc.mode = PersistentCall::Mode::Dynamic;
    } else if (argN) {
        const MethodInfo* m = nullptr;
        for (const TypeInfo* t = targetType; t && !m; t = t->base)
            for (const MethodInfo& cand : t->methods)
                if (cand.name == name && cand.parameters.size() == 1 && cand.isPublic && !cand.isStatic) {
                    m = &cand;
                    break;
                }
        if (!m) return Fail(err, where, "no public one-parameter method " + name + " on " + targetType->name);
        Value arg;
        Read r = ReadValue(*argN, m->parameters[0], building() ? &arg : nullptr,
                           SceneFieldPath{&where, "arg"}, err);
        if (r == Read::Fail) return false;
        if (r == Read::Skip)
            return Fail(err, SceneFieldPath{&where, "arg"},
                        "null does not fit a " + TypeLabel(m->parameters[0]));
        pc.mode = PersistentCall::Mode::Fixed;
        pc.argument = std::move(arg);
    } else {
        if (!targetType->FindMethod(name, size_t{0}, kPublic | kInstance))
            return Fail(err, where, "no public method " + name + "() on " + targetType->name);
        pc.mode = PersistentCall::Mode::Void;
    }
    if (list) list->AddPersistentCall(std::move(pc));
    return true;
}

}  // namespace platform
