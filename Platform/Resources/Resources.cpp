/*
 * Turns a path into a template by trying the current world's cache, then a registered builder,
 * then a file handed to the loader, and caches what was made. Builders and loader sit in one
 * static registry, while the cache and pending unloads belong to each world's `ResourcesService`,
 * so a new world makes its templates again from the same registrations. A file resource needs a
 * loader set beforehand; a built one does not.
 */
#include "Platform/Resources/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Files/Files.h"
#include "Platform/Resources/ResourcesService.h"

namespace platform {

namespace {

struct Registry {
    Resources::Loader loader;
    std::map<std::string, Resources::Builder, std::less<>> builders;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

Resources::Loader Resources::SetLoader(Loader loader) {
    Loader previous = std::move(Reg().loader);
    Reg().loader = std::move(loader);
    return previous;
}
bool Resources::HasLoader() {
    return static_cast<bool>(Reg().loader);
}
void Resources::Register(std::string path, Builder builder) {
    Reg().builders[std::move(path)] = std::move(builder);
}

void Resources::Unregister(std::string_view path) {
    auto it = Reg().builders.find(path);
    if (it != Reg().builders.end()) Reg().builders.erase(it);
}

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Walks the segments; the last one ends at `size()`, which puts `start` past it and ends the
    // loop. "a//b" fails at its second segment, which is empty.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::FilePath(std::string_view path) {
    return Files::AssetsFolder() + "/Resources/" + std::string(path) + ".json";
}

SceneObject* Resources::Load(std::string_view path) {
    if (!IsValidPath(path)) {
        Log::Warning("Resources: refused path \"{0}\"", path);
        return nullptr;
    }
    World* w = World::Current();
    if (!w) return nullptr;
    ResourcesService& svc = w->Service<ResourcesService>();
    // A cached reference reads as null once its template was destroyed; that entry is dropped and
    // the template made anew.
    if (auto it = svc.loaded.find(path); it != svc.loaded.end()) {
        if (SceneObject* cached = it->second.get()) return cached;
        svc.loaded.erase(it);
    }

    SceneObject* made = nullptr;
    if (auto b = Reg().builders.find(path); b != Reg().builders.end()) {
        Builder builder = b->second;  // a copy: the builder may register or unregister resources
        made = builder(*w);
    } else {
        std::string text;
        Result<std::string> read = Files::ReadFileAt(FilePath(path));
        if (!read) return nullptr;
        text = std::move(*read);
        if (!Reg().loader) {
            Log::Error("Resources: no template loader to read \"{0}\"", path);
            return nullptr;
        }
        // Copied like the builder, so the loader may call `SetLoader` while it runs.
        Loader loader = Reg().loader;
        made = loader(*w, text, path);
    }
    // A null result is not cached, so the next `Load` tries again.
    if (made) svc.loaded[std::string(path)] = made;
    return made;
}

void Resources::UnloadAsset(Object* asset) {
    World* w = World::Current();
    if (!asset || !w) return;
    ResourcesService& svc = w->Service<ResourcesService>();
    for (auto it = svc.loaded.begin(); it != svc.loaded.end(); ++it) {
        if (it->second.get() == asset) {
            SceneObject* obj = it->second.get();
            // The entry goes before the object, so code run by the destruction cannot get the
            // dying template from the cache.
            svc.loaded.erase(it);
            w->DestroyImmediate(obj);
            return;
        }
    }
    Log::Error("Resources: \"{0}\" is not a loaded resource and is not unloaded", asset->DisplayName());
}

AsyncOperationPtr Resources::UnloadUnusedAssets() {
    World* w = World::Current();
    if (!w) {
        // No world means no frame would ever complete the operation, so it is completed before it
        // is returned.
        auto op = std::make_shared<AsyncOperation>();
        op->Complete();
        return op;
    }
    return w->Service<ResourcesService>().BeginUnload();
}

int Resources::unloadUnusedAssetsCount() {
    World* w = World::Current();
    return w ? w->Service<ResourcesService>().unloadRequests : 0;
}

}  // namespace platform
