/*
 * Checks a scene document without touching a world, then builds it in two passes. The check first
 * works out which component types every object will end up with, then reads each entry's fields
 * against that result. The build creates objects parent first and records which component each
 * data entry configures; the field pass walks that record, so `CreateObjects` must run before
 * `SetFields`. `Simulate` and `Create` follow the same rule for companions, and a change to one
 * needs the same change in the other.
 */
#include "Platform/Scenes/SceneBuilder.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Scenes/SceneChecks.h"
#include "Platform/Scenes/SceneFieldReader.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {
namespace {

// A parent comes before its children, and siblings keep their data order, which is also the order
// `Create` builds in.
void PreOrder(const SceneObjectDesc& d, std::vector<const SceneObjectDesc*>& out) {
    out.push_back(&d);
    for (const SceneObjectDesc* c : d.children) PreOrder(*c, out);
}

// The component types an object ends up with, mirroring `World::AddComponent`: a type marked
// single refuses a second one; required companions come first; a later entry of a companion's
// exact type configures that companion.
void Simulate(SceneObjectDesc& d, SceneProblems& problems) {
    bool plain = true;  // no type marked single or requiring companions: every entry adds one
    for (const SceneComponentDesc& c : d.components)
        plain = plain && !c.type->disallowMultiple && c.type->requiredComponents.empty();
    if (plain) {
        d.builtTypes.clear();  // the Transform and each entry's type, as `BuiltTypes` gives them
        return;
    }
    // `unclaimedCompanion` is true from the moment a requirement adds the type until a data entry
    // of that exact type takes it over.
    struct Present {
        const TypeInfo* type;
        bool unclaimedCompanion;
    };
    // The Transform is there from the start, so a type that requires it adds nothing.
    std::vector<Present> present{{TypeOf<Transform>(), false}};
    // A derived type counts as its base, so a requirement for a base type is met by any subclass
    // already present.
    auto has = [&](const TypeInfo* t) {
        for (const Present& p : present)
            if (p.type->IsSubclassOf(t)) return true;
        return false;
    };
    // A companion's own requirements go in before it. It is a `std::function` because the lambda
    // calls itself.
    std::function<void(const TypeInfo*)> addRequired = [&](const TypeInfo* t) {
        for (const TypeInfo* req : t->requiredComponents)
            if (!has(req)) {
                addRequired(req);
                present.push_back({req, true});
            }
    };
    for (const SceneComponentDesc& c : d.components) {
        // Say A requires B. Data [A, B] gives B, A: the entry for B claims the companion. Data [A,
        // B, B] gives a second B, as the claim is spent. Data [B, A] adds no companion, as B is
        // already present.
        auto claim = std::find_if(present.begin(), present.end(),
                                  [&](const Present& p) { return p.unclaimedCompanion && p.type == c.type; });
        if (claim != present.end()) {
            claim->unclaimedCompanion = false;
            continue;
        }
        // This test follows the claim, or an entry that configures a single-only companion would
        // be reported as a second one.
        if (c.type->disallowMultiple && has(c.type)) {
            DataError e = c.source->json->ErrorAt(
                *c.entry, "two components of type '" + c.type->name + "' (only one is allowed per object)");
            e.InFile(c.source->label);
            e.path = d.Path();
            problems.Error(std::move(e));
            continue;
        }
        addRequired(c.type);
        present.push_back({c.type, false});
    }
    d.builtTypes.clear();
    d.builtTypes.reserve(present.size());
    for (const Present& p : present) d.builtTypes.push_back(p.type);
}

}  // namespace

void SceneBuilder::Check(SceneDocument& doc, SceneTemplates& templates, SceneProblems& problems) {
    std::vector<const SceneObjectDesc*> order;
    for (const SceneObjectDesc* r : doc.roots) PreOrder(*r, order);
    // Every object's types are worked out before any field is read, since a reference may name a
    // component on an object later in the tree. The cast is allowed because the objects belong to
    // the non-const `doc`.
    for (const SceneObjectDesc* d : order) Simulate(const_cast<SceneObjectDesc&>(*d), problems);
    for (const SceneObjectDesc* d : order)
        for (const SceneComponentDesc& c : d->components) {
            // A full problem list ends the check here, so the duplicate-key warnings are left out
            // too.
            if (problems.full()) return;
            SceneFieldReader(doc, templates, nullptr, c).Check(*d, problems);
        }
    doc.WarnDuplicates(problems);
}

// The builder keeps references to all three and later stores pointers into `doc`, so they must
// outlive it and the document must stay unchanged between the two build steps.
SceneBuilder::SceneBuilder(const SceneDocument& doc, SceneTemplates& templates, World& world)
    : doc_(doc), templates_(templates), world_(world) {}

std::vector<SceneObject*> SceneBuilder::CreateObjects(Scene* scene) {
    // Sized up front because `Create` writes by `index`. The other two lists are only appended to,
    // so a builder serves one `CreateObjects` call.
    objects_.assign(doc_.objectCount(), nullptr);
    order_.reserve(doc_.objectCount());
    components_.reserve(doc_.objectCount());
    std::vector<SceneObject*> roots;
    roots.reserve(doc_.roots.size());
    for (const SceneObjectDesc* r : doc_.roots) roots.push_back(Create(*r, nullptr, scene));
    return roots;
}

SceneObject* SceneBuilder::Create(const SceneObjectDesc& desc, SceneObject* parent, Scene* scene) {
    Transform* parentT = parent ? parent->transform() : nullptr;
    // A child gets its parent and a null scene; only a root is handed the scene itself.
    SceneObject* o = scene ? world_.CreateObject(std::string(desc.name), parentT, parentT ? nullptr : scene)
                           : world_.CreateTemplate(std::string(desc.name), parentT);
    order_.push_back(&desc);
    objects_[desc.index] = o;
    // Values equal to a new object's defaults are skipped here and below, which saves the setter
    // calls.
    if (desc.tag != "Untagged") o->SetTag(std::string(desc.tag));
    if (desc.layer != 0) o->SetLayer(desc.layer);
    Transform* t = o->transform();
    if (desc.position != Vector3(0, 0, 0)) t->SetLocalPosition(desc.position);
    if (desc.rotation != Vector3(0, 0, 0)) {
        // Bytes are compared because == treats -0 and 0 as equal, and the two must not share a
        // cached result. A run of objects at (0, 90, 0) converts the angles once.
        if (std::memcmp(&desc.rotation, &lastEuler_, sizeof(Vector3)) != 0) {  // -0 makes its own
            lastEuler_ = desc.rotation;
            lastRotation_ = EulerToQuat(desc.rotation);
        }
        t->SetLocalRotation(lastRotation_);
    }
    if (desc.scale != Vector3(1, 1, 1)) t->SetLocalScale(desc.scale);
    if (!desc.active) o->SetActive(false);
    std::vector<Component*> companions;  // added because another type requires them, not yet claimed
    for (const SceneComponentDesc& c : desc.components) {
        auto claim = std::find_if(companions.begin(), companions.end(),
                                  [&](Component* k) { return k->GetType() == c.type; });
        if (claim != companions.end()) {
            components_.push_back({&c, *claim, &desc});
            companions.erase(claim);
            continue;
        }
        // Companions that a type requires are added with it, after the components already there.
        const size_t before = o->components().size();
        Component* made = o->AddComponent(c.type);
        // A failed entry gets no `Built` record, so its fields are never applied; the remaining
        // entries and children are still built.
        if (!made) {
            DataError e = c.source->json->ErrorAt(*c.entry, "could not add a " + c.type->name);
            e.InFile(c.source->label);
            e.path = desc.Path();
            Log::Error("{0}", SceneProblemText(e));
            continue;
        }
        if (!c.type->requiredComponents.empty()) {
            const std::vector<Component*>& now = o->components();
            // With one component before the call and one companion required, the list grows to
            // three: indexes 1 and 2 are new, and the one that is not `made` becomes claimable.
            for (size_t i = std::min(before, now.size()); i < now.size(); ++i)
                if (now[i] != made) companions.push_back(now[i]);
        }
        // Only data entries are recorded; a companion nobody claims keeps its defaults and gets no
        // data check.
        components_.push_back({&c, made, &desc});
    }
    for (const SceneObjectDesc* child : desc.children) Create(*child, o, scene);
    return o;
}

void SceneBuilder::SetFields() {
    for (const Built& b : components_) {
        // A component whose handle no longer resolves is passed over, here and in the check loop
        // below.
        if (!b.desc->fields || !Object::Resolve(b.component->handle())) continue;
        if (Status s = SceneFieldReader(doc_, templates_, &objects_, *b.desc).Apply(b.component); !s)
            Log::Error("{0}", SceneProblemText(SceneFieldReader::AsSceneProblem(
                                  s.error(), b.desc->source->label, b.owner->Path())));
    }
    // What the data means, on the objects as their fields left them.
    const TypeInfo* lastType = nullptr;
    bool lastChecked = false;
    for (const Built& b : components_) {
        // Neighbouring components of one type share a single `Has` lookup.
        if (b.desc->type != lastType) {
            lastType = b.desc->type;
            lastChecked = SceneChecks::Has(lastType);
        }
        if (!lastChecked || !Object::Resolve(b.component->handle())) continue;
        SceneCheckNotes notes;
        SceneChecks::Run(*b.component, b.desc->type, notes);
        for (const SceneCheckNotes::Note& n : notes.notes) {
            const SceneComponentDesc& c = *b.desc;
            // A note on `minEnemies` saying "is -1" becomes "field 'SpawnZone.minEnemies' is -1".
            const JsonValue* at = c.fields && !n.field.empty() ? c.fields->Find(n.field) : nullptr;
            DataError e = c.source->json->ErrorAt(
                at ? *at : *c.entry,
                n.field.empty() ? n.message : "field '" + c.type->name + "." + n.field + "' " + n.message);
            e.InFile(c.source->label);
            e.path = b.owner->Path();
            warnings_.push_back(std::move(e));
        }
    }
}

void SceneBuilder::LogWarnings() const {
    for (const DataError& w : warnings_) Log::Warning("{0}", SceneProblemText(w, true));
}

}  // namespace platform
