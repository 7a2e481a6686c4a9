#include "Platform/Scenes/SceneDocument.h"

#include <algorithm>
#include <climits>

#include "Platform/Core/Component.h"
#include "Platform/Core/Transform.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {

std::string SceneError::ToString() const {
    std::string s = "Scene data error in " + file;
    if (!objectPath.empty()) s += ", object '" + objectPath + "'";
    return s + ": " + message;
}

std::string SceneObjectDesc::Path() const {
    std::string p = name;
    for (const SceneObjectDesc* d = parent; d; d = d->parent) p = d->name + "/" + p;
    return p;
}

namespace {

constexpr int kMaxTemplateNesting = 32;

class Reader {
public:
    Reader(SceneDocument& doc, SceneTemplates& templates) : doc_(doc), templates_(templates) {}

    // Reads `node` into `desc`. Components read here take `refRoot` and `file`.
    std::optional<SceneError> ReadObject(const SceneJson& node, SceneObjectDesc& desc,
                                         const SceneObjectDesc* refRoot, const std::string& file) {
        if (!node.IsObject())
            return Fail(file, desc,
                        "an object entry must be a JSON object, not " + std::string(node.KindName()));
        if (const SceneJson* n = node.Find("name"); n && n->IsString()) desc.name = n->text;  // for messages
        static const char* const kKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                            "rotation", "scale", "components", "children", "template"};
        for (const SceneJsonMember& m : node.members)
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return m.key == k; }) ==
                std::end(kKeys))
                return Fail(file, desc, "unknown key '" + m.key + "' in object entry");

        if (const SceneJson* t = node.Find("template")) {
            if (!t->IsString()) return Fail(file, desc, "'template' must be a string");
            if (std::find(stack_.begin(), stack_.end(), t->text) != stack_.end())
                return Fail(file, desc, "template '" + t->text + "' contains itself");
            if (static_cast<int>(stack_.size()) >= kMaxTemplateNesting)
                return Fail(file, desc, "templates nested too deeply at '" + t->text + "'");
            std::string label, error;
            std::shared_ptr<const SceneJson> json = templates_.Json(t->text, label, error);
            if (!json) return Fail(file, desc, error);
            doc_.sources.push_back(json);
            stack_.push_back(t->text);
            // The template's own data: its refs are relative to this very object.
            auto err = ReadObject(*json, desc, &desc, label);
            stack_.pop_back();
            if (err) return err;
        }
        if (auto err = ReadProperties(node, desc, file)) return err;
        if (const SceneJson* comps = node.Find("components"); comps && !comps->IsNull()) {
            if (!comps->IsArray()) return Fail(file, desc, "'components' must be an array");
            for (const SceneJson& c : comps->items)
                if (auto err = ReadComponent(c, desc, refRoot, file)) return err;
        }
        if (const SceneJson* kids = node.Find("children"); kids && !kids->IsNull()) {
            if (!kids->IsArray()) return Fail(file, desc, "'children' must be an array");
            for (const SceneJson& k : kids->items) {
                auto child = std::make_unique<SceneObjectDesc>();
                child->parent = &desc;
                SceneObjectDesc& ref = *child;
                desc.children.push_back(std::move(child));
                if (auto err = ReadObject(k, ref, refRoot, file)) return err;
            }
        }
        return std::nullopt;
    }

private:
    static std::optional<SceneError> Fail(const std::string& file, const SceneObjectDesc& desc,
                                          std::string message) {
        return SceneError{file, desc.Path(), std::move(message)};
    }

    static bool ReadVector(const SceneJson& node, Vector3& out) {
        if (node.IsArray()) {
            if (node.items.size() != 3) return false;
            for (const SceneJson& i : node.items)
                if (!i.IsNumber()) return false;
            out = Vector3(static_cast<float>(node.items[0].number), static_cast<float>(node.items[1].number),
                          static_cast<float>(node.items[2].number));
            return true;
        }
        if (node.IsObject()) {
            Vector3 v = out;
            for (const auto& [key, value] : node.members) {
                if (!value.IsNumber()) return false;
                float f = static_cast<float>(value.number);
                if (key == "x")
                    v.x = f;
                else if (key == "y")
                    v.y = f;
                else if (key == "z")
                    v.z = f;
                else
                    return false;
            }
            out = v;
            return true;
        }
        return false;
    }

    std::optional<SceneError> ReadProperties(const SceneJson& node, SceneObjectDesc& desc,
                                             const std::string& file) {
        if (const SceneJson* n = node.Find("name")) {
            if (!n->IsString()) return Fail(file, desc, "'name' must be a string");
            desc.name = n->text;
        }
        if (const SceneJson* n = node.Find("tag")) {
            if (!n->IsString()) return Fail(file, desc, "'tag' must be a string");
            desc.tag = n->text;
        }
        if (const SceneJson* n = node.Find("layer")) {
            if (n->kind != SceneJson::Kind::Int || n->integer < 0 || n->integer > 31)
                return Fail(file, desc, "'layer' must be an integer from 0 to 31");
            desc.layer = static_cast<int>(n->integer);
        }
        if (const SceneJson* n = node.Find("active")) {
            if (n->kind != SceneJson::Kind::Bool) return Fail(file, desc, "'active' must be true or false");
            desc.active = n->boolean;
        }
        struct {
            const char* key;
            Vector3* target;
        } poses[] = {{"position", &desc.position}, {"rotation", &desc.rotation}, {"scale", &desc.scale}};
        for (auto& p : poses)
            if (const SceneJson* n = node.Find(p.key))
                if (!ReadVector(*n, *p.target))
                    return Fail(file, desc, "'" + std::string(p.key) + "' must be [x, y, z] or {\"x\": ..}");
        return std::nullopt;
    }

    std::optional<SceneError> ReadComponent(const SceneJson& node, SceneObjectDesc& desc,
                                            const SceneObjectDesc* refRoot, const std::string& file) {
        if (!node.IsObject()) return Fail(file, desc, "a component entry must be a JSON object");
        for (const auto& [key, value] : node.members)
            if (key != "type" && key != "fields")
                return Fail(file, desc, "unknown key '" + key + "' in component entry");
        const SceneJson* typeNode = node.Find("type");
        if (!typeNode || !typeNode->IsString())
            return Fail(file, desc, "a component entry needs a \"type\" string");
        const std::string& name = typeNode->text;
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type) return Fail(file, desc, "unknown component type '" + name + "'");
        if (!type->IsSubclassOf(TypeOf<Component>()))
            return Fail(file, desc, "type '" + name + "' is not a component");
        if (type == TypeOf<Transform>())
            return Fail(
                file, desc,
                "the Transform is implicit; give \"position\", \"rotation\" and \"scale\" on the object");
        if (!type->createObject) return Fail(file, desc, "component type '" + name + "' cannot be created");
        const SceneJson* fields = node.Find("fields");
        if (fields && fields->IsNull()) fields = nullptr;
        if (fields && !fields->IsObject())
            return Fail(file, desc, "'fields' of '" + name + "' must be an object");
        desc.components.push_back(SceneComponentDesc{type, fields, refRoot, file});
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
    if (!json->IsObject()) return SceneError{out.label, "", "the top level must be a JSON object"};
    for (const auto& [key, value] : json->members)
        if (key != "objects") return SceneError{out.label, "", "unknown key '" + key + "' at the top level"};
    const SceneJson* objects = json->Find("objects");
    if (!objects || objects->IsNull()) return std::nullopt;  // an empty scene
    if (!objects->IsArray()) return SceneError{out.label, "", "'objects' must be an array"};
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
    // The template path counts as open, so the template cannot contain itself.
    SceneJson wrapper;
    wrapper.kind = SceneJson::Kind::Object;
    SceneJson t;
    t.kind = SceneJson::Kind::String;
    t.text = std::string(path);
    wrapper.members.push_back(SceneJsonMember{"template", std::move(t)});
    Reader reader(out, templates);
    return reader.ReadObject(wrapper, ref, &ref, label);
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
