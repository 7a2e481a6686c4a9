#include "Platform/Scenes/SceneBuilder.h"

#include <algorithm>
#include <functional>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Scenes/SceneFieldReader.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {
namespace {

void PreOrder(const SceneObjectDesc& d, std::vector<const SceneObjectDesc*>& out) {
    out.push_back(&d);
    for (const auto& c : d.children) PreOrder(*c, out);
}

// The component types an object ends up with, mirroring `World::AddComponent`: a type marked
// single refuses a second one; required companions come first; a later entry of a companion's
// exact type configures that companion.
std::optional<SceneError> Simulate(SceneObjectDesc& d) {
    struct Present {
        const TypeInfo* type;
        bool unclaimedCompanion;
    };
    std::vector<Present> present{{TypeOf<Transform>(), false}};
    auto has = [&](const TypeInfo* t) {
        for (const Present& p : present)
            if (p.type->IsSubclassOf(t)) return true;
        return false;
    };
    std::function<void(const TypeInfo*)> addRequired = [&](const TypeInfo* t) {
        for (const TypeInfo* req : t->requiredComponents)
            if (!has(req)) {
                addRequired(req);
                present.push_back({req, true});
            }
    };
    for (const SceneComponentDesc& c : d.components) {
        auto claim = std::find_if(present.begin(), present.end(),
                                  [&](const Present& p) { return p.unclaimedCompanion && p.type == c.type; });
        if (claim != present.end()) {
            claim->unclaimedCompanion = false;
            continue;
        }
        if (c.type->disallowMultiple && has(c.type))
            return SceneError{
                c.file, d.Path(),
                "two components of type '" + c.type->name + "' (only one is allowed per object)"};
        addRequired(c.type);
        present.push_back({c.type, false});
    }
    d.builtTypes.clear();
    for (const Present& p : present) d.builtTypes.push_back(p.type);
    return std::nullopt;
}

}  // namespace

std::optional<SceneError> SceneBuilder::Check(SceneDocument& doc, SceneTemplates& templates) {
    std::vector<const SceneObjectDesc*> order;
    for (const auto& r : doc.roots) PreOrder(*r, order);
    for (const SceneObjectDesc* d : order)
        if (auto err = Simulate(const_cast<SceneObjectDesc&>(*d))) return err;
    for (const SceneObjectDesc* d : order)
        for (const SceneComponentDesc& c : d->components) {
            if (!c.fields) continue;
            SceneFieldReader reader(doc, templates, nullptr, c.refRoot);
            std::string err;
            if (!reader.ApplyFields(c.type, *c.fields, nullptr, err))
                return SceneError::At(reader.errorNode(), c.file, d->Path(), err);
        }
    return std::nullopt;
}

SceneBuilder::SceneBuilder(const SceneDocument& doc, SceneTemplates& templates, World& world)
    : doc_(doc), templates_(templates), world_(world) {}

std::vector<SceneObject*> SceneBuilder::CreateObjects(Scene* scene) {
    std::vector<SceneObject*> roots;
    roots.reserve(doc_.roots.size());
    for (const auto& r : doc_.roots) roots.push_back(Create(*r, nullptr, scene));
    return roots;
}

SceneObject* SceneBuilder::Create(const SceneObjectDesc& desc, SceneObject* parent, Scene* scene) {
    Transform* parentT = parent ? parent->transform() : nullptr;
    SceneObject* o = scene ? world_.CreateObject(desc.name, parentT, parentT ? nullptr : scene)
                           : world_.CreateTemplate(desc.name, parentT);
    order_.push_back(&desc);
    objects_[&desc] = o;
    o->SetTag(desc.tag);
    o->SetLayer(desc.layer);
    Transform* t = o->transform();
    t->SetLocalPosition(desc.position);
    t->SetLocalRotation(EulerToQuat(desc.rotation));
    t->SetLocalScale(desc.scale);
    if (!desc.active) o->SetActive(false);
    std::vector<Component*> companions;  // added because another type requires them, not yet claimed
    for (const SceneComponentDesc& c : desc.components) {
        auto claim = std::find_if(companions.begin(), companions.end(),
                                  [&](Component* k) { return k->GetType() == c.type; });
        if (claim != companions.end()) {
            components_[&c] = *claim;
            companions.erase(claim);
            continue;
        }
        // Companions that a type requires are added with it, after the components already there.
        const size_t before = o->components().size();
        Component* made = o->AddComponent(c.type);
        if (!made) {
            Log::Error("{0}", SceneError{c.file, desc.Path(), "could not add a " + c.type->name}.ToString());
            continue;
        }
        const std::vector<Component*>& now = o->components();
        for (size_t i = std::min(before, now.size()); i < now.size(); ++i)
            if (now[i] != made) companions.push_back(now[i]);
        components_[&c] = made;
    }
    for (const auto& child : desc.children) Create(*child, o, scene);
    return o;
}

void SceneBuilder::SetFields() {
    for (const SceneObjectDesc* d : order_)
        for (const SceneComponentDesc& c : d->components) {
            auto it = components_.find(&c);
            if (!c.fields || it == components_.end() || !Object::Resolve(it->second->handle())) continue;
            SceneFieldReader reader(doc_, templates_, &objects_, c.refRoot);
            std::string err;
            if (!reader.ApplyFields(c.type, *c.fields, it->second, err))
                Log::Error("{0}", SceneError{c.file, d->Path(), err}.ToString());
        }
}

}  // namespace platform
