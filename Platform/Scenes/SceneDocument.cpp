/*
 * Turns parsed scene, template and resource JSON into a tree of object descriptions, checking its
 * shape on the way. Each static entry point fills a document the caller supplies: it records the
 * source file, creates the root descriptions and hands each root's JSON to a `Reader`, which
 * recurses through templates, components and children. Descriptions keep views and node pointers
 * into the JSON, so the files in `sources` must live as long as the descriptions do. Problems are
 * recorded rather than thrown, and reading goes on until the error limit is reached.
 */
#include "Platform/Scenes/SceneDocument.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/Component.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/Transform.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {

// The result tells the caller whether there is room for more. With a limit of 64, the 64th error
// is still stored but returns false; a later one is dropped.
bool SceneProblems::Error(DataError e) {
    if (full()) return false;
    errors.push_back(std::move(e));
    return !full();
}

// The position is left out when the line is 0, and the object part when the path is empty.
// `Hint()` goes last, so suggestions follow the message.
std::string SceneProblemText(const DataError& e, bool warning) {
    std::string s = std::string(warning ? "Scene data warning in " : "Scene data error in ") + e.file;
    if (e.line > 0) s.append(":").append(std::to_string(e.line)).append(":").append(std::to_string(e.column));
    if (!e.path.empty()) s.append(", object '").append(e.path).append("'");
    return s.append(": ").append(e.message).append(e.Hint());
}

// Built from the leaf upwards with the names as they are at the time of the call, so a message
// made before an object's name is read shows the default. Siblings may share a name, so a path
// need not identify one object.
std::string SceneObjectDesc::Path() const {
    std::string p(name);
    for (const SceneObjectDesc* d = parent; d; d = d->parent) p = std::string(d->name) + "/" + p;
    return p;
}

// The single place that decides which types an object ends up with; `BuiltTypes` and `Carries`
// both go through it so that they cannot disagree. The result is true if `f` stopped the walk.
template <class F>
bool SceneObjectDesc::AnyBuiltType(F&& f) const {
    // A filled list is complete in itself, Transform included, so the component entries must not
    // be walked as well: they would be reported twice.
    if (!builtTypes.empty()) {
        for (const TypeInfo* t : builtTypes)
            if (f(t)) return true;
        return false;
    }
    if (f(TypeOf<Transform>())) return true;
    for (const SceneComponentDesc& c : components)
        if (f(c.type)) return true;
    return false;
}

std::vector<const TypeInfo*> SceneObjectDesc::BuiltTypes() const {
    std::vector<const TypeInfo*> types;
    // Returning false each time keeps the walk going to the end.
    AnyBuiltType([&](const TypeInfo* t) {
        types.push_back(t);
        return false;
    });
    return types;
}

bool SceneObjectDesc::Carries(const TypeInfo* type) const {
    return AnyBuiltType([type](const TypeInfo* t) { return t->IsSubclassOf(type); });
}

// Hands out descriptions from fixed arrays, so the reference stays valid as more are added;
// parents, children and `refRoot` all hold such addresses. Runs hold 8, 16, 32 and so on up to
// 1024: the ninth object opens the run of 16.
SceneObjectDesc& SceneDocument::NewObject() {
    // Both counters start at 0, so the first call allocates too, and the clamp turns 0 * 2 into 8.
    if (lastRunUsed_ == lastRunSize_) {
        lastRunSize_ = std::clamp<size_t>(lastRunSize_ * 2, 8, 1024);
        runs_.push_back(std::make_unique<SceneObjectDesc[]>(lastRunSize_));
        lastRunUsed_ = 0;
    }
    SceneObjectDesc& d = runs_.back()[lastRunUsed_++];
    // The index is the creation order. Code that keeps built objects in a parallel array relies on
    // it, so it must stay dense.
    d.index = objectCount_++;
    return d;
}

// The reference is to the shared record on the heap, not to a vector element, so it survives later
// growth of `sources`.
const SceneSource& SceneDocument::AddSource(std::shared_ptr<const JsonDocument> json, std::string fileLabel) {
    auto s = std::make_shared<SceneSource>();
    s->label = std::move(fileLabel);
    s->json = std::move(json);
    sources.push_back(s);
    return *s;
}

// Goes through the files in the order they were read and, within a file, by the position of the
// later key, so that the warnings come in a stable reading order.
void SceneDocument::WarnDuplicates(SceneProblems& problems) const {
    std::vector<const JsonDocument*> seen;
    for (const auto& src : sources) {
        // Two source records may share one parsed document; comparing the JSON pointers keeps its
        // duplicates from being reported twice.
        if (!src->json || std::find(seen.begin(), seen.end(), src->json.get()) != seen.end()) continue;
        seen.push_back(src->json.get());
        std::vector<JsonDocument::Duplicate> d = src->json->duplicates();
        std::sort(d.begin(), d.end(),
                  [](const auto& a, const auto& b) { return a.later->order() < b.later->order(); });
        for (const JsonDocument::Duplicate& dup : d) {
            // The problem is placed at the later key, the one that counts; the earlier key's line
            // goes into the text.
            int line = 0, column = 0;
            src->json->Locate(*dup.earlier, line, column);
            DataError e =
                src->json->ErrorAt(*dup.later, "the key '" + std::string(dup.later->key()) +
                                                   "' is given twice in this object (first on line " +
                                                   std::to_string(line) + "); the last one counts");
            e.InFile(src->label);
            problems.Warn(std::move(e));
        }
    }
}

namespace {

// Bounds the recursion through templates that name further templates. With 32 open, one more is
// refused, even if no path repeats.
constexpr int kMaxTemplateNesting = 32;

// The keys of an object entry, found in one pass.
struct Keys {
    // A null pointer means the key was not given, which is different from a key given as JSON
    // null.
    const JsonValue* name = nullptr;
    const JsonValue* tag = nullptr;
    const JsonValue* layer = nullptr;
    const JsonValue* active = nullptr;
    const JsonValue* position = nullptr;
    const JsonValue* rotation = nullptr;
    const JsonValue* scale = nullptr;
    const JsonValue* components = nullptr;
    const JsonValue* children = nullptr;
    const JsonValue* templ = nullptr;

    // Used for suggestions only. A new key needs an entry here, a field above and a case in
    // `Slot`.
    static constexpr const char* kNames[] = {"name",     "tag",   "layer",      "active",   "position",
                                             "rotation", "scale", "components", "children", "template"};

    // Returns where to store the member, or null for an unknown key. Switching on the length first
    // leaves at most four comparisons, but a key placed under the wrong length would never be
    // recognised.
    const JsonValue** Slot(std::string_view key) {
        switch (key.size()) {
            case 3:
                return key == "tag" ? &tag : nullptr;
            case 4:
                return key == "name" ? &name : nullptr;
            case 5:
                return key == "layer" ? &layer : key == "scale" ? &scale : nullptr;
            case 6:
                return key == "active" ? &active : nullptr;
            case 8:
                return key == "position"   ? &position
                       : key == "rotation" ? &rotation
                       : key == "children" ? &children
                       : key == "template" ? &templ
                                           : nullptr;
            case 10:
                return key == "components" ? &components : nullptr;
            default:
                return nullptr;
        }
    }
    static std::vector<std::string> Names() {
        return std::vector<std::string>(std::begin(kNames), std::end(kNames));
    }
};

// Carries the state of one read: the document being filled, the templates now open and a small
// type cache. `ReadObject` and `ReadTemplateOf` call each other, and for a template both work on
// the same description, so the layers pile up in one object.
class Reader {
public:
    Reader(SceneDocument& doc, SceneTemplates& templates, SceneProblems& problems)
        : doc_(doc), templates_(templates), problems_(problems) {}

    // Reads `node`, a value of `src`, into `desc`. Components read here take `refRoot`.
    void ReadObject(const JsonValue& node, const SceneSource& src, SceneObjectDesc& desc,
                    const SceneObjectDesc* refRoot) {
        // A template's root is read into the same description after the entry that names it. Only
        // the first, outermost entry is recorded here, so the template's root does not replace it.
        if (!desc.entry) {
            desc.entry = &node;
            desc.source = &src;
        }
        if (!node.IsObject()) {
            Fail(src, node, desc,
                 "an object entry must be a JSON object, not " + std::string(node.KindName()));
            return;
        }
        // One pass over the members: the last of a key wins, an unknown key is an error.
        Keys k;
        // Set ahead of everything else because `Path()` is used in the errors below. A name that
        // is not a string is passed over here and reported by `ReadProperties`.
        if (const JsonValue* n = node.Find("name"); n && n->IsString())
            desc.name = n->AsString();  // for messages
        for (const JsonValue& m : node.members()) {
            const JsonValue** slot = k.Slot(m.key());
            if (!slot) {
                DataError e =
                    Error(src, m, desc, "unknown key '" + std::string(m.key()) + "' in object entry");
                e.suggestions = NameSuggestions::Nearest(m.key(), Keys::Names());
                // An unknown key does not end the object: its other keys are still read unless the
                // error limit has been reached.
                if (!problems_.Error(std::move(e))) return;
                continue;
            }
            // An earlier copy of a repeated key is marked shadowed and skipped, which leaves the
            // last one in the slot.
            if (!m.shadowed()) *slot = &m;
        }

        // The template must be read before the entry's own keys. Its values then act as defaults
        // that the entry overwrites, and its components and children come first in the lists. The
        // template also overwrites the name set above; `ReadProperties` puts the entry's own name
        // back.
        if (const JsonValue* t = k.templ) ReadTemplateOf(*t, src, desc);
        if (problems_.full()) return;
        ReadProperties(k, src, desc);
        // Null counts as absent for components and children, whereas a null name, tag or pose is
        // an error.
        if (const JsonValue* comps = k.components; comps && !comps->IsNull()) {
            if (!comps->IsArray()) {
                Fail(src, *comps, desc, "'components' must be an array");
            } else {
                // The list may already hold the template's components, so the reservation is on
                // top of them.
                desc.components.reserve(desc.components.size() + comps->items().size());
                for (const JsonValue& c : comps->items())
                    if (!problems_.full()) ReadComponent(c, src, desc, refRoot);
            }
        }
        if (const JsonValue* kids = k.children; kids && !kids->IsNull()) {
            if (!kids->IsArray()) {
                Fail(src, *kids, desc, "'children' must be an array");
                return;
            }
            desc.children.reserve(desc.children.size() + kids->items().size());
            for (const JsonValue& c : kids->items()) {
                if (problems_.full()) return;
                SceneObjectDesc& child = doc_.NewObject();
                // The parent has to be set before the child is read, or errors inside the child
                // would show a path cut off at the child.
                child.parent = &desc;
                desc.children.push_back(&child);
                // Children inherit `refRoot` unchanged: every reference in one file's data starts
                // from the same object, however deep it stands. A child that names a template
                // switches to its own root for that template's data only.
                ReadObject(c, src, child, refRoot);
            }
        }
    }

    // A template file's object as an entry `{"template": path}` of its own.
    void ReadTemplateEntry(const std::string& path, SceneObjectDesc& desc, const std::string& label) {
        Result<std::shared_ptr<const SceneSource>> t = templates_.Source(path);
        if (!t) {
            // A missing template names its file in the message; the one who asked for it places it.
            (void)label;
            problems_.Error(std::move(t.error()));
            return;
        }
        const SceneSource& src = Keep(*t);
        // The path is open while its content is read, so a template that names itself, directly or
        // through others, is found on the stack.
        stack_.push_back(path);
        ReadObject(src.json->root(), src, desc, &desc);
        stack_.pop_back();
    }

private:
    // Only builds the error, so that the caller can add suggestions before recording it.
    DataError Error(const SceneSource& src, const JsonValue& at, const SceneObjectDesc& desc,
                    std::string message) {
        DataError e = src.json->ErrorAt(at, std::move(message));
        e.InFile(src.label);
        e.path = desc.Path();
        return e;
    }
    // Drops the result of `problems_.Error`; loops that must stop at the limit ask `full()`
    // themselves.
    void Fail(const SceneSource& src, const JsonValue& at, const SceneObjectDesc& desc, std::string message) {
        problems_.Error(Error(src, at, desc, std::move(message)));
    }

    // Holds the template's file in the document, once however often it is used, so that node
    // pointers and string views into it stay valid. The cast is needed only because the list holds
    // pointers to non-const.
    const SceneSource& Keep(const std::shared_ptr<const SceneSource>& s) {
        if (std::find(doc_.sources.begin(), doc_.sources.end(), s) == doc_.sources.end())
            doc_.sources.push_back(std::const_pointer_cast<SceneSource>(s));
        return *s;
    }

    void ReadTemplateOf(const JsonValue& t, const SceneSource& src, SceneObjectDesc& desc) {
        if (!t.IsString()) return Fail(src, t, desc, "'template' must be a string");
        const std::string path(t.AsString());
        // Compares path texts. If A uses B and B uses A, the stack is [A, B] when A is asked for
        // again, and that second use is the one reported.
        if (std::find(stack_.begin(), stack_.end(), path) != stack_.end())
            return Fail(src, t, desc, "template '" + path + "' contains itself");
        if (static_cast<int>(stack_.size()) >= kMaxTemplateNesting)
            return Fail(src, t, desc, "templates nested too deeply at '" + path + "'");
        Result<std::shared_ptr<const SceneSource>> found = templates_.Source(path);
        if (!found) {
            // A template that is missing is this file's problem; one that does not read, its own.
            DataError e = std::move(found.error());
            // An error without a file has no position yet, so it is rebuilt at the `template`
            // value with its suggestions kept. One with a file already points into the template
            // and passes through unchanged.
            if (e.file.empty()) {
                DataError placed = Error(src, t, desc, std::move(e.message));
                placed.suggestions = std::move(e.suggestions);
                e = std::move(placed);
            }
            problems_.Error(std::move(e));
            return;
        }
        const SceneSource& tsrc = Keep(*found);
        stack_.push_back(path);
        // The template's own data: its refs are relative to this very object.
        ReadObject(tsrc.json->root(), tsrc, desc, &desc);
        // Closed again after reading, so siblings may use the same template side by side; only
        // nesting counts as a cycle.
        stack_.pop_back();
    }

    // A pose number: any JSON number that fits a float.
    static bool PoseNumber(const JsonValue& n, float& out, bool& outOfRange) {
        if (!n.IsNumber()) return false;
        // The flag separates a number too large for a float from a value of the wrong kind, and
        // the two get different messages.
        if (n.ToFloat(out) != JsonError::None) {
            outOfRange = true;
            return false;
        }
        return true;
    }

    // Takes an array of exactly three numbers or an object with any of x, y and z. `out` is
    // written only on success, so a bad value leaves the earlier one in place.
    static bool ReadVector(const JsonValue& node, Vector3& out, bool& outOfRange) {
        if (node.IsArray()) {
            if (node.items().size() != 3) return false;
            float f[3];
            for (size_t i = 0; i < 3; ++i)
                if (!PoseNumber(node.items()[i], f[i], outOfRange)) return false;
            out = Vector3(f[0], f[1], f[2]);
            return true;
        }
        if (node.IsObject()) {
            // Starts from the current value, so axes not given keep what the template or the
            // default set. With a template rotation of (10, 0, 0), {"y": 90} gives (10, 90, 0),
            // and {"x": 2} on the default scale gives (2, 1, 1).
            Vector3 v = out;
            for (const JsonValue& m : node.members()) {
                float f;
                if (!PoseNumber(m, f, outOfRange)) return false;
                if (m.key() == "x")
                    v.x = f;
                else if (m.key() == "y")
                    v.y = f;
                else if (m.key() == "z")
                    v.z = f;
                else
                    return false;
            }
            out = v;
            return true;
        }
        return false;
    }

    // A key that is absent leaves the description as it is, which is how template values and
    // defaults survive. A bad value is reported, the old one stays, and the remaining keys are
    // still checked.
    void ReadProperties(const Keys& k, const SceneSource& src, SceneObjectDesc& desc) {
        if (const JsonValue* n = k.name) {
            if (!n->IsString())
                Fail(src, *n, desc, "'name' must be a string");
            else
                desc.name = n->AsString();
        }
        if (const JsonValue* n = k.tag) {
            if (!n->IsString())
                Fail(src, *n, desc, "'tag' must be a string");
            else
                desc.tag = n->AsString();
        }
        if (const JsonValue* n = k.layer) {
            // The integer test has to come first, as the range test reads the number as an
            // integer. 0 and 31 pass; -1, 32 and 1.5 do not.
            if (!n->IsInteger() || n->AsInt64() < 0 || n->AsInt64() > 31)
                Fail(src, *n, desc, "'layer' must be an integer from 0 to 31");
            else
                desc.layer = static_cast<int>(n->AsInt64());
        }
        if (const JsonValue* n = k.active) {
            if (!n->IsBool())
                Fail(src, *n, desc, "'active' must be true or false");
            else
                desc.active = n->AsBool();
        }
        // Pairs each pose key with its node and its destination, so one loop serves all three with
        // the same checks and messages.
        struct {
            const char* key;
            const JsonValue* node;
            Vector3* target;
        } poses[] = {{"position", k.position, &desc.position},
                     {"rotation", k.rotation, &desc.rotation},
                     {"scale", k.scale, &desc.scale}};
        for (auto& p : poses) {
            if (!p.node) continue;
            bool outOfRange = false;
            if (!ReadVector(*p.node, *p.target, outOfRange))
                Fail(
                    src, *p.node, desc,
                    std::string("'").append(p.key).append(outOfRange ? "': a number is out of the float range"
                                                                     : "' must be [x, y, z] or {\"x\": ..}"));
        }
    }

    // The creatable component types, for suggestions.
    static const std::vector<std::string>& ComponentNames() {
        // Built at the first unknown component type and then kept, so types registered after that
        // moment would not be suggested.
        static const std::vector<std::string> names = [] {
            std::vector<std::string> n;
            for (const TypeInfo* t : TypeRegistry::All())
                if (t->IsSubclassOf(TypeOf<Component>()) && t->createObject) n.push_back(t->name);
            return n;
        }();
        return names;
    }

    // Adds a component only if the entry passes every check; the first problem ends this entry but
    // not its siblings. What is inside `fields` is not looked at here, only that it is an object.
    void ReadComponent(const JsonValue& node, const SceneSource& src, SceneObjectDesc& desc,
                       const SceneObjectDesc* refRoot) {
        if (!node.IsObject()) return Fail(src, node, desc, "a component entry must be a JSON object");
        const JsonValue* typeNode = nullptr;
        const JsonValue* fields = nullptr;
        for (const JsonValue& m : node.members()) {
            if (m.key() == "type") {
                if (!m.shadowed()) typeNode = &m;
            } else if (m.key() == "fields") {
                if (!m.shadowed()) fields = &m;
            } else {
                DataError e =
                    Error(src, m, desc, "unknown key '" + std::string(m.key()) + "' in component entry");
                e.suggestions = NameSuggestions::Nearest(m.key(), {"type", "fields"});
                problems_.Error(std::move(e));
                return;
            }
        }
        // Without a type value there is nothing more precise to point at, so the error is placed
        // on the whole entry.
        if (!typeNode || !typeNode->IsString())
            return Fail(src, typeNode ? *typeNode : node, desc, "a component entry needs a \"type\" string");
        const std::string_view name = typeNode->AsString();
        const TypeInfo* type = FindType(name);
        if (!type) {
            DataError e = Error(src, *typeNode, desc, "unknown component type '" + std::string(name) + "'");
            e.suggestions = NameSuggestions::Nearest(name, ComponentNames());
            problems_.Error(std::move(e));
            return;
        }
        if (!type->IsSubclassOf(TypeOf<Component>()))
            return Fail(src, *typeNode, desc, "type '" + std::string(name) + "' is not a component");
        // Tested before creatability, so that this message, which tells where the pose belongs, is
        // the one given.
        if (type == TypeOf<Transform>())
            return Fail(
                src, *typeNode, desc,
                "the Transform is implicit; give \"position\", \"rotation\" and \"scale\" on the object");
        if (!type->createObject)
            return Fail(src, *typeNode, desc, "component type '" + std::string(name) + "' cannot be created");
        // Null is treated as absent, so later code has to deal with just two cases: no fields, or
        // an object.
        if (fields && fields->IsNull()) fields = nullptr;
        if (fields && !fields->IsObject())
            return Fail(src, *fields, desc, "'fields' of '" + std::string(name) + "' must be an object");
        // Stores addresses, not copies: `node` and `fields` lie in the file that `src` holds and
        // the document keeps alive.
        desc.components.push_back(SceneComponentDesc{type, &node, fields, refRoot, &src});
    }

    // Type names repeat through a file: the last few found are kept at hand.
    const TypeInfo* FindType(std::string_view name) {
        for (const auto& [n, t] : recentTypes_)
            if (n == name) return t;
        const TypeInfo* t = TypeRegistry::Find(name);
        // Only types that were found are cached, so a misspelt name never pushes out a useful one.
        if (t) {
            // The slots are reused in a ring: the ninth name stored replaces the first. The name
            // is copied, so the cache does not depend on the JSON text.
            recentTypes_[nextRecent_] = {std::string(name), t};
            nextRecent_ = (nextRecent_ + 1) % std::size(recentTypes_);
        }
        return t;
    }

    SceneDocument& doc_;
    SceneTemplates& templates_;
    SceneProblems& problems_;
    // Paths of the templates being read, outermost first.
    std::vector<std::string> stack_;
    std::pair<std::string, const TypeInfo*> recentTypes_[8];
    size_t nextRecent_ = 0;
};

}  // namespace

// Adds to `out` without clearing it, so it expects a fresh document; that also makes the scene's
// own file the first source.
void SceneDocument::ReadScene(std::shared_ptr<const JsonDocument> json, std::string fileLabel,
                              SceneTemplates& templates, SceneDocument& out, SceneProblems& problems) {
    // Copied before `fileLabel` is moved into the source record below.
    out.label = fileLabel;
    out.isTemplate = false;
    const SceneSource& src = out.AddSource(std::move(json), std::move(fileLabel));
    const JsonValue& root = src.json->root();
    // Problems at the top level belong to no object, so they carry a file and a position but no
    // object path.
    auto fail = [&](const JsonValue& at, std::string message) {
        problems.Error(std::move(src.json->ErrorAt(at, std::move(message)).InFile(src.label)));
    };
    if (!root.IsObject()) return fail(root, "the top level must be a JSON object");
    // An unknown key here is reported, and the objects are read all the same.
    for (const JsonValue& m : root.members())
        if (m.key() != "objects")
            fail(m,
                 "unknown key '" + std::string(m.key()) + "' at the top level (the only one is 'objects')");
    const JsonValue* objects = root.Find("objects");
    if (!objects || objects->IsNull()) return;  // an empty scene
    if (!objects->IsArray()) return fail(*objects, "'objects' must be an array");
    out.roots.reserve(objects->items().size());
    Reader reader(out, templates, problems);
    for (const JsonValue& o : objects->items()) {
        if (problems.full()) return;
        SceneObjectDesc& desc = out.NewObject();
        // Added before it is read, so an entry that turns out to be broken still keeps its place
        // among the roots.
        out.roots.push_back(&desc);
        // The null `refRoot` makes references in the scene's own data start at the scene root.
        reader.ReadObject(o, src, desc, nullptr);
    }
}

void SceneDocument::ReadTemplate(std::string_view path, SceneTemplates& templates, SceneDocument& out,
                                 SceneProblems& problems) {
    out.isTemplate = true;
    // The root is made before the template is looked up, so the document has its one root even
    // when the lookup fails.
    SceneObjectDesc& desc = out.NewObject();
    out.roots.push_back(&desc);
    Result<std::shared_ptr<const SceneSource>> found = templates.Source(path);
    // This lookup serves only the label; a failure is reported by `ReadTemplateEntry`, which asks
    // again.
    out.label = found ? (*found)->label : templates.Label(path);
    // The template path counts as open, so the template cannot contain itself: read it as an
    // object entry that names it.
    Reader reader(out, templates, problems);
    reader.ReadTemplateEntry(std::string(path), desc, out.label);
}

void SceneDocument::ReadObject(std::shared_ptr<const JsonDocument> json, std::string fileLabel,
                               SceneTemplates& templates, SceneDocument& out, SceneProblems& problems) {
    out.label = fileLabel;
    out.isTemplate = true;
    const SceneSource& src = out.AddSource(std::move(json), std::move(fileLabel));
    SceneObjectDesc& desc = out.NewObject();
    out.roots.push_back(&desc);
    Reader reader(out, templates, problems);
    // The root is its own `refRoot`, so "." in its data means this object. Nothing is put on the
    // template stack, since this JSON was not fetched by a template path.
    reader.ReadObject(src.json->root(), src, desc, &desc);
}

}  // namespace platform
