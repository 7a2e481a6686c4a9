// Scene helpers for tests: scenes and templates from JSON text (or built in code) registered under
// a name for the life of a `SceneSources` object, and loading a scene as a world's first scene.
//
//     SceneSources scenes;
//     scenes.Json("Level", R"({"objects": [{"name": "Player"}]})");
//     LoadFirstScene("Level");            // active and woken before frame 1
//     SceneManager::LoadAsync("Level");  // or through the frame loop
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Scenes/SceneManager.h"
#include "Platform/Scenes/SceneRegistry.h"

namespace testing_support {

class SceneSources {
public:
    SceneSources() = default;
    SceneSources(const SceneSources&) = delete;
    SceneSources& operator=(const SceneSources&) = delete;
    ~SceneSources() {
        for (const std::string& n : scenes_) platform::SceneRegistry::UnregisterScene(n);
        for (const std::string& p : templates_) platform::SceneRegistry::UnregisterTemplate(p);
    }

    void Json(const std::string& name, const std::string& text) {
        platform::SceneRegistry::RegisterSceneJson(name, text);
        scenes_.push_back(name);
    }
    void Code(const std::string& name, platform::SceneRegistry::Builder builder) {
        platform::SceneRegistry::RegisterScene(name, std::move(builder));
        scenes_.push_back(name);
    }
    // A template reachable as {"template": path}.
    void Template(const std::string& path, const std::string& text) {
        platform::SceneRegistry::RegisterTemplateJson(path, text);
        templates_.push_back(path);
    }

private:
    std::vector<std::string> scenes_;
    std::vector<std::string> templates_;
};

// Loads `name` as the current world's first scene; true when it loaded.
inline bool LoadFirstScene(const std::string& name) {
    platform::AsyncOperationPtr op = platform::SceneManager::LoadFirstScene(name);
    return op->isDone && !op->failed();
}

// A scene file's text holding one object per name, as roots.
inline std::string SceneWithRoots(const std::vector<std::string>& names) {
    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < names.size(); ++i)
        s += (i ? ", " : "") + std::string(R"({"name": ")") + names[i] + "\"}";
    return s + "]}";
}

}  // namespace testing_support
