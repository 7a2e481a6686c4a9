#include "Platform/Runner/ObjectPath.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"

namespace platform {
namespace {

struct Segment {
    std::string_view name;
    int nth = 0;  // 0: any
};

// "Grunt#2" -> {"Grunt", 2}; a '#' not followed by digits alone is part of the name.
Segment ParseSegment(std::string_view part) {
    size_t hash = part.rfind('#');
    if (hash != std::string_view::npos && hash + 1 < part.size()) {
        std::string_view digits = part.substr(hash + 1);
        int n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size() && n >= 1)
            return {part.substr(0, hash), n};
    }
    return {part, 0};
}

bool Alive(const SceneObject* o) {
    return o && Object::Resolve(o->handle()) == o;
}

struct Search {
    const std::vector<Segment>& segments;
    size_t deepest = 0;                   // the first segment no candidate matched
    std::vector<std::string> namesThere;  // names at that level, for suggestions
    bool noted = false;

    SceneObject* Level(const std::vector<SceneObject*>& candidates, size_t depth) {
        const Segment& seg = segments[depth];
        int seen = 0;
        bool any = false;
        for (SceneObject* o : candidates) {
            if (!Alive(o) || o->name() != seg.name) continue;
            ++seen;
            if (seg.nth != 0 && seen != seg.nth) continue;
            any = true;
            if (depth + 1 == segments.size()) return o;
            std::vector<SceneObject*> kids;
            for (Transform* t : o->transform()->children()) kids.push_back(t->sceneObject());
            if (SceneObject* found = Level(kids, depth + 1)) return found;
            if (seg.nth != 0) break;
        }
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

}  // namespace

SceneObject* ObjectPath::Resolve(World& world, std::string_view path, std::string& why) {
    std::vector<Segment> segments;
    std::string_view rest = path;
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        segments.push_back(ParseSegment(rest.substr(0, slash)));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (segments.empty()) {
        why = "an object path is needed";
        return nullptr;
    }
    std::vector<SceneObject*> roots;
    for (Scene* s : world.loadedScenes())
        for (SceneObject* r : s->roots()) roots.push_back(r);
    if (Scene* p = world.persistentScene())
        for (SceneObject* r : p->roots()) roots.push_back(r);
    Search search{segments, 0, {}, false};
    if (SceneObject* o = search.Level(roots, 0)) return o;

    std::string upTo;
    for (size_t i = 0; i < search.deepest; ++i) upTo.append(i ? "/" : "").append(segments[i].name);
    const Segment& bad = segments[search.deepest];
    why = "no object at '" + std::string(path) + "'";
    if (search.deepest == 0)
        why += ": no root object named '" + std::string(bad.name) + "'";
    else
        why += ": '" + upTo + "' has no child named '" + std::string(bad.name) + "'";
    if (bad.nth != 0 &&
        std::count(search.namesThere.begin(), search.namesThere.end(), std::string(bad.name)) > 0)
        why = "no object at '" + std::string(path) + "': there are only " +
              std::to_string(
                  std::count(search.namesThere.begin(), search.namesThere.end(), std::string(bad.name))) +
              " objects named '" + std::string(bad.name) + "' there";
    else
        why += NameSuggestions::Hint(bad.name, search.namesThere, 12);
    return nullptr;
}

}  // namespace platform
