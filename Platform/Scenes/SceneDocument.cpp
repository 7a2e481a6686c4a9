#include "Platform/Scenes/SceneDocument.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Platform/Core/Component.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/Transform.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {

std::string SceneError::ToString() const {
    std::string s = "Scene data error in " + file;
    if (line > 0) s.append(":").append(std::to_string(line)).append(":").append(std::to_string(column));
    if (!objectPath.empty()) s.append(", object '").append(objectPath).append("'");
    return s.append(": ").append(message);
}

SceneError SceneError::At(const SceneJson* node, std::string file, std::string objectPath,
                          std::string message) {
    SceneError e{std::move(file), std::move(objectPath), std::move(message)};
    if (node) node->Location(e.line, e.column);
    return e;
}

std::string SceneObjectDesc::Path() const {
    std::string p = name;
    for (const SceneObjectDesc* d = parent; d; d = d->parent) p = d->name + "/" + p;
    return p;
}

namespace {

constexpr int kMaxTemplateNesting = 32;

// The keys of an object entry, found in one pass.
struct Keys {
    const SceneJson* name = nullptr;
    const SceneJson* tag = nullptr;
    const SceneJson* layer = nullptr;
    const SceneJson* active = nullptr;
    const SceneJson* position = nullptr;
    const SceneJson* rotation = nullptr;
    const SceneJson* scale = nullptr;
    const SceneJson* components = nullptr;
    const SceneJson* children = nullptr;
    const SceneJson* templ = nullptr;

    static constexpr const char* kNames[] = {"name",     "tag",   "layer",      "active",   "position",
                                             "rotation", "scale", "components", "children", "template"};

    const SceneJson** Slot(std::string_view key) {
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
    static std::string Hint(std::string_view key) {
        std::vector<std::string> names(std::begin(kNames), std::end(kNames));
        return NameSuggestions::Hint(key, names);
    }
};

class Reader {
public:
    Reader(SceneDocument& doc, SceneTemplates& templates) : doc_(doc), templates_(templates) {}

    // Reads `node` into `desc`. Components read here take `refRoot` and `file`.
    std::optional<SceneError> ReadObject(const SceneJson& node, SceneObjectDesc& desc,
                                         const SceneObjectDesc* refRoot, const std::string& file) {
        if (!node.IsObject())
            return Fail(&node, file, desc,
                        "an object entry must be a JSON object, not " + std::string(node.KindName()));
        // One pass over the members: the last of a key wins, an unknown key is an error.
        Keys k;
        for (const SceneJsonMember& m : node.members) {
            const SceneJson** slot = k.Slot(m.key);
            if (!slot) {
                if (const SceneJson* n = node.Find("name"); n && n->IsString())
                    desc.name = n->text;  // for messages
                return Fail(&m.value, file, desc,
                            "unknown key '" + std::string(m.key) + "' in object entry" + Keys::Hint(m.key));
            }
            *slot = &m.value;
        }
        if (k.name && k.name->IsString()) desc.name = k.name->text;  // for messages

        if (const SceneJson* t = k.templ) {
            if (!t->IsString()) return Fail(t, file, desc, "'template' must be a string");
            const std::string path(t->text);
            if (std::find(stack_.begin(), stack_.end(), path) != stack_.end())
                return Fail(t, file, desc, "template '" + path + "' contains itself");
            if (static_cast<int>(stack_.size()) >= kMaxTemplateNesting)
                return Fail(t, file, desc, "templates nested too deeply at '" + path + "'");
            std::string label, error;
            std::shared_ptr<const SceneJson> json = templates_.Json(path, label, error);
            if (!json) return Fail(t, file, desc, error);
            doc_.sources.push_back(json);
            stack_.push_back(path);
            // The template's own data: its refs are relative to this very object.
            auto err = ReadObject(*json, desc, &desc, label);
            stack_.pop_back();
            if (err) return err;
        }
        if (auto err = ReadProperties(k, desc, file)) return err;
        if (const SceneJson* comps = k.components; comps && !comps->IsNull()) {
            if (!comps->IsArray()) return Fail(comps, file, desc, "'components' must be an array");
            desc.components.reserve(desc.components.size() + comps->items.size());
            for (const SceneJson& c : comps->items)
                if (auto err = ReadComponent(c, desc, refRoot, file)) return err;
        }
        if (const SceneJson* kids = k.children; kids && !kids->IsNull()) {
            if (!kids->IsArray()) return Fail(kids, file, desc, "'children' must be an array");
            desc.children.reserve(desc.children.size() + kids->items.size());
            for (const SceneJson& c : kids->items) {
                auto child = std::make_unique<SceneObjectDesc>();
                child->parent = &desc;
                SceneObjectDesc& ref = *child;
                desc.children.push_back(std::move(child));
                if (auto err = ReadObject(c, ref, refRoot, file)) return err;
            }
        }
        return std::nullopt;
    }

    // A template file's object as an entry `{"template": path}` of its own.
    std::optional<SceneError> ReadTemplateEntry(const std::string& path, SceneObjectDesc& desc,
                                                const std::string& label) {
        std::string fileLabel, error;
        std::shared_ptr<const SceneJson> json = templates_.Json(path, fileLabel, error);
        if (!json) return SceneError{label, "", error};
        doc_.sources.push_back(json);
        stack_.push_back(path);
        auto err = ReadObject(*json, desc, &desc, fileLabel);
        stack_.pop_back();
        return err;
    }

private:
    static std::optional<SceneError> Fail(const SceneJson* node, const std::string& file,
                                          const SceneObjectDesc& desc, std::string message) {
        return SceneError::At(node, file, desc.Path(), std::move(message));
    }

    // A pose number: any JSON number that fits a float.
    static bool PoseNumber(const SceneJson& n, float& out, bool& outOfRange) {
        if (!n.IsNumber()) return false;
        out = static_cast<float>(n.number);
        if (!std::isfinite(out)) {
            outOfRange = true;
            return false;
        }
        return true;
    }

    static bool ReadVector(const SceneJson& node, Vector3& out, bool& outOfRange) {
        if (node.IsArray()) {
            if (node.items.size() != 3) return false;
            float f[3];
            for (size_t i = 0; i < 3; ++i)
                if (!PoseNumber(node.items[i], f[i], outOfRange)) return false;
            out = Vector3(f[0], f[1], f[2]);
            return true;
        }
        if (node.IsObject()) {
            Vector3 v = out;
            for (const SceneJsonMember& m : node.members) {
                float f;
                if (!PoseNumber(m.value, f, outOfRange)) return false;
                if (m.key == "x")
                    v.x = f;
                else if (m.key == "y")
                    v.y = f;
                else if (m.key == "z")
                    v.z = f;
                else
                    return false;
            }
            out = v;
            return true;
        }
        return false;
    }

    std::optional<SceneError> ReadProperties(const Keys& k, SceneObjectDesc& desc, const std::string& file) {
        if (const SceneJson* n = k.name) {
            if (!n->IsString()) return Fail(n, file, desc, "'name' must be a string");
            desc.name = n->text;
        }
        if (const SceneJson* n = k.tag) {
            if (!n->IsString()) return Fail(n, file, desc, "'tag' must be a string");
            desc.tag = n->text;
        }
        if (const SceneJson* n = k.layer) {
            if (n->kind != SceneJson::Kind::Int || n->integer < 0 || n->integer > 31)
                return Fail(n, file, desc, "'layer' must be an integer from 0 to 31");
            desc.layer = static_cast<int>(n->integer);
        }
        if (const SceneJson* n = k.active) {
            if (n->kind != SceneJson::Kind::Bool)
                return Fail(n, file, desc, "'active' must be true or false");
            desc.active = n->boolean;
        }
        struct {
            const char* key;
            const SceneJson* node;
            Vector3* target;
        } poses[] = {{"position", k.position, &desc.position},
                     {"rotation", k.rotation, &desc.rotation},
                     {"scale", k.scale, &desc.scale}};
        for (auto& p : poses) {
            if (!p.node) continue;
            bool outOfRange = false;
            if (!ReadVector(*p.node, *p.target, outOfRange))
                return Fail(
                    p.node, file, desc,
                    std::string("'").append(p.key).append(outOfRange ? "': a number is out of the float range"
                                                                     : "' must be [x, y, z] or {\"x\": ..}"));
        }
        return std::nullopt;
    }

    std::optional<SceneError> ReadComponent(const SceneJson& node, SceneObjectDesc& desc,
                                            const SceneObjectDesc* refRoot, const std::string& file) {
        if (!node.IsObject()) return Fail(&node, file, desc, "a component entry must be a JSON object");
        const SceneJson* typeNode = nullptr;
        const SceneJson* fields = nullptr;
        for (const SceneJsonMember& m : node.members) {
            if (m.key == "type")
                typeNode = &m.value;
            else if (m.key == "fields")
                fields = &m.value;
            else
                return Fail(&m.value, file, desc,
                            "unknown key '" + std::string(m.key) + "' in component entry" +
                                NameSuggestions::Hint(m.key, {"type", "fields"}));
        }
        if (!typeNode || !typeNode->IsString())
            return Fail(typeNode ? typeNode : &node, file, desc, "a component entry needs a \"type\" string");
        const std::string name(typeNode->text);
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type) {
            std::vector<std::string> names;
            for (const TypeInfo* t : TypeRegistry::All())
                if (t->IsSubclassOf(TypeOf<Component>()) && t->createObject) names.push_back(t->name);
            return Fail(typeNode, file, desc,
                        "unknown component type '" + name + "'" + NameSuggestions::Hint(name, names, 0));
        }
        if (!type->IsSubclassOf(TypeOf<Component>()))
            return Fail(typeNode, file, desc, "type '" + name + "' is not a component");
        if (type == TypeOf<Transform>())
            return Fail(
                typeNode, file, desc,
                "the Transform is implicit; give \"position\", \"rotation\" and \"scale\" on the object");
        if (!type->createObject)
            return Fail(typeNode, file, desc, "component type '" + name + "' cannot be created");
        if (fields && fields->IsNull()) fields = nullptr;
        if (fields && !fields->IsObject())
            return Fail(fields, file, desc, "'fields' of '" + name + "' must be an object");
        desc.components.push_back(SceneComponentDesc{type, fields, refRoot, file, {}, false});
        return std::nullopt;
    }

    SceneDocument& doc_;
    SceneTemplates& templates_;
    std::vector<std::string> stack_;
};

}  // namespace

std::optional<SceneError> SceneDocument::ReadScene(std::shared_ptr<const SceneJson> json, std::string label,
                                                   SceneTemplates& templates, SceneDocument& out) {
    out.label = std::move(label);
    out.isTemplate = false;
    out.sources.push_back(json);
    if (!json->IsObject())
        return SceneError::At(json.get(), out.label, "", "the top level must be a JSON object");
    for (const SceneJsonMember& m : json->members)
        if (m.key != "objects")
            return SceneError::At(
                &m.value, out.label, "",
                "unknown key '" + std::string(m.key) + "' at the top level (the only one is 'objects')");
    const SceneJson* objects = json->Find("objects");
    if (!objects || objects->IsNull()) return std::nullopt;  // an empty scene
    if (!objects->IsArray()) return SceneError::At(objects, out.label, "", "'objects' must be an array");
    out.roots.reserve(objects->items.size());
    Reader reader(out, templates);
    for (const SceneJson& o : objects->items) {
        auto desc = std::make_unique<SceneObjectDesc>();
        SceneObjectDesc& ref = *desc;
        out.roots.push_back(std::move(desc));
        if (auto err = reader.ReadObject(o, ref, nullptr, out.label)) return err;
    }
    return std::nullopt;
}

std::optional<SceneError> SceneDocument::ReadTemplate(std::string_view path, SceneTemplates& templates,
                                                      SceneDocument& out) {
    std::string label, error;
    std::shared_ptr<const SceneJson> json = templates.Json(path, label, error);
    out.label = label;
    out.isTemplate = true;
    if (!json) return SceneError{label, "", error};
    out.sources.push_back(json);
    auto desc = std::make_unique<SceneObjectDesc>();
    SceneObjectDesc& ref = *desc;
    out.roots.push_back(std::move(desc));
    // The template path counts as open, so the template cannot contain itself: read it as an
    // object entry that names it.
    Reader reader(out, templates);
    return reader.ReadTemplateEntry(std::string(path), ref, label);
}

std::optional<SceneError> SceneDocument::ReadObject(std::shared_ptr<const SceneJson> json, std::string label,
                                                    SceneTemplates& templates, SceneDocument& out) {
    out.label = std::move(label);
    out.isTemplate = true;
    out.sources.push_back(json);
    auto desc = std::make_unique<SceneObjectDesc>();
    SceneObjectDesc& ref = *desc;
    out.roots.push_back(std::move(desc));
    Reader reader(out, templates);
    return reader.ReadObject(*json, ref, &ref, out.label);
}

}  // namespace platform
