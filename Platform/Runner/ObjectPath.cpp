/*
 * Turns a textual path into a scene object and an object back into its path. `Split` cuts the path
 * into segments, and `Search::Level` matches them level by level, starting from `Roots` and
 * calling itself for the children. While it searches it notes the deepest level where nothing
 * matched, and `Resolve` builds its error message from that note. `NameAmongSiblings` counts
 * same-named live objects in the same order as the search, so the numbers it writes are those the
 * search reads.
 */
#include "Platform/Runner/ObjectPath.h"

#include <algorithm>
#include <charconv>

#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"

namespace platform {
namespace {

// `name` is a view into the caller's path, so a segment must not outlive that text.
struct Segment {
    std::string_view name;
    int nth = 0;  // 0: any; -1: "#0", which names nothing
};

// "Grunt#2" -> {"Grunt", 2}; a '#' not followed by digits alone is part of the name.
Segment ParseSegment(std::string_view part) {
    // The last '#' counts: "A#1#2" is the second object named "A#1".
    size_t hash = part.rfind('#');
    if (hash != std::string_view::npos && hash + 1 < part.size()) {
        std::string_view digits = part.substr(hash + 1);
        int n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // `from_chars` would accept a minus sign, so "Grunt#-1" is turned away here and stays a
        // plain name. So does a number too large for an int.
        if (ec == std::errc() && end == digits.data() + digits.size() && digits.front() != '-')
            return {part.substr(0, hash), n >= 1 ? n : -1};
    }
    return {part, 0};
}

bool Alive(const SceneObject* o) {
    return o && Object::Resolve(o->handle()) == o;
}

std::vector<SceneObject*> Roots(World& world) {
    std::vector<SceneObject*> roots;
    for (Scene* s : world.loadedScenes())
        for (SceneObject* r : s->roots()) roots.push_back(r);
    if (Scene* p = world.persistentScene())
        for (SceneObject* r : p->roots()) roots.push_back(r);
    return roots;
}

// The list may still hold destroyed objects; the caller filters them with `Alive`.
std::vector<SceneObject*> Siblings(World& world, const SceneObject* o) {
    if (SceneObject* parent = o->parentObject()) {
        std::vector<SceneObject*> kids;
        for (Transform* t : parent->transform()->children()) kids.push_back(t->sceneObject());
        return kids;
    }
    return Roots(world);
}

struct Search {
    const std::vector<Segment>& segments;
    size_t deepest = 0;                   // the first segment no candidate matched
    std::vector<std::string> namesThere;  // names at that level, for suggestions
    bool noted = false;

    // With two roots named A of which only the second has a child B, "A/B" fails below the first
    // and goes on to the second, while "A#1/B" stops after the first.
    SceneObject* Level(const std::vector<SceneObject*>& candidates, size_t depth) {
        const Segment& seg = segments[depth];
        int seen = 0;
        bool any = false;
        for (SceneObject* o : candidates) {
            if (!Alive(o) || o->name() != seg.name) continue;
            // Counted before the number is compared, and only for live objects of this name, so
            // `#N` skips destroyed ones.
            ++seen;
            if (seg.nth != 0 && seen != seg.nth) continue;
            any = true;
            if (depth + 1 == segments.size()) return o;
            std::vector<SceneObject*> kids;
            for (Transform* t : o->transform()->children()) kids.push_back(t->sceneObject());
            if (SceneObject* found = Level(kids, depth + 1)) return found;
            if (seg.nth != 0) break;
        }
        // Only a level without any match is noted, and a deeper one replaces a shallower one; at
        // equal depth the first stays. `noted` is needed because `deepest` starts at 0, which
        // would hide a failure at the roots. A failed search has always noted a level.
        if (!any && (!noted || depth > deepest)) {
            noted = true;
            deepest = depth;
            namesThere.clear();
            for (SceneObject* o : candidates)
                if (Alive(o)) namesThere.push_back(o->name());
        }
        return nullptr;
    }
};

// Leading slashes are dropped and one trailing slash adds nothing, but "A//B" holds an empty
// segment in the middle. A path of slashes alone gives no segments.
std::vector<Segment> Split(std::string_view path) {
    std::vector<Segment> segments;
    std::string_view rest = path;
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        segments.push_back(ParseSegment(rest.substr(0, slash)));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return segments;
}

}  // namespace

Result<SceneObject*> ObjectPath::Resolve(World& world, std::string_view path) {
    std::vector<Segment> segments = Split(path);
    if (segments.empty()) return DataError("an object path is needed");
    Search search{segments, 0, {}, false};
    if (SceneObject* o = search.Level(Roots(world), 0)) return o;

    std::string upTo;
    for (size_t i = 0; i < search.deepest; ++i) upTo.append(i ? "/" : "").append(segments[i].name);
    const Segment& bad = segments[search.deepest];
    const std::string badName(bad.name);
    const std::string where = search.deepest == 0 ? std::string("at the root") : "under '" + upTo + "'";
    DataError e("no object at '" + std::string(path) + "'");
    // Objects of the right name exist here, so a numbered segment failed by its number alone.
    // "Grunt#5" among three Grunts is told that there are only 3, Grunt#1 to Grunt#3.
    const auto same = std::count(search.namesThere.begin(), search.namesThere.end(), badName);
    if (bad.nth != 0 && same > 0) {
        e.message += bad.nth < 0 ? ": counting starts at 1 (" + badName + "#1 is the first)"
                                 : ": counting starts at 1";
        e.message += same == 1
                         ? " and there is only 1 object named '" + badName + "' " + where
                         : " and there are only " + std::to_string(same) + " objects named '" + badName +
                               "' there (" + badName + "#1 to " + badName + "#" + std::to_string(same) + ")";
        return e;
    }
    if (search.deepest == 0)
        e.message += ": no root object named '" + badName + "'";
    else
        e.message += ": '" + upTo + "' has no child named '" + badName + "'";
    e.message += NameSuggestions::Hint(bad.name, search.namesThere, 12);
    return e;
}

// An empty path, or "/", means the roots, though `Resolve` refuses it.
Result<std::vector<SceneObject*>> ObjectPath::Children(World& world, std::string_view path) {
    if (Split(path).empty()) {
        std::vector<SceneObject*> roots;
        for (SceneObject* r : Roots(world))
            if (Alive(r)) roots.push_back(r);
        return roots;
    }
    Result<SceneObject*> o = Resolve(world, path);
    if (!o) return o.error();
    std::vector<SceneObject*> kids;
    for (Transform* t : (*o)->transform()->children())
        if (Alive(t->sceneObject())) kids.push_back(t->sceneObject());
    return kids;
}

std::string ObjectPath::NameAmongSiblings(World& world, const SceneObject* o) {
    int before = 0;
    for (SceneObject* s : Siblings(world, o)) {
        if (s == o) break;
        if (Alive(s) && s->name() == o->name()) ++before;
    }
    // The first of its name needs no number; with two live namesakes before it, the object is
    // "Grunt#3".
    return before == 0 ? o->name() : o->name() + "#" + std::to_string(before + 1);
}

std::string ObjectPath::PathOf(World& world, const SceneObject* o) {
    std::string path;
    // Built from the object upwards, each ancestor put in front of what is already there.
    for (const SceneObject* at = o; at; at = at->parentObject())
        path = NameAmongSiblings(world, at) + (path.empty() ? "" : "/" + path);
    return path;
}

}  // namespace platform
