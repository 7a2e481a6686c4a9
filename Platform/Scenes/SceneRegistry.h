// `SceneRegistry`: where scenes and object templates come from, process-wide.
//
// A scene name resolves, in this order, to a scene registered in code (`RegisterScene`, a build
// function), a scene registered as text (`RegisterSceneJson`), or the file
// `<assets>/Scenes/<Name>.scene.json`. A template path ("Enemies/Wolf") resolves to a registered
// template text or the file `<assets>/Templates/<Path>.json`. Registrations outlive worlds (tests
// register before a world exists and remove their names when done).
//
// Names come from game data (a save file names its scene), so they are checked before any file is
// touched: a scene name is one non-empty path segment; a template path is a sequence of non-empty
// segments separated by '/', none of them "." or "..", without backslashes or NUL characters.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;
class Scene;

class SceneRegistry {
public:
    // Fills `scene` (already created and active) with objects; they wake after it returns.
    using Builder = std::function<void(World& world, Scene& scene)>;

    struct Source {
        enum class Kind { Missing, Builder, Text };
        Kind kind = Kind::Missing;
        Builder builder;
        // The text (a registered one is shared, not copied).
        std::shared_ptr<const std::string> data;
        std::string label;  // the file (or registered name) for messages
        std::string_view text() const { return data ? std::string_view(*data) : std::string_view(); }
    };

    static void RegisterScene(std::string name, Builder builder);
    static void RegisterSceneJson(std::string name, std::string text);
    static void RegisterTemplateJson(std::string path, std::string text);
    static void UnregisterScene(std::string_view name);
    static void UnregisterTemplate(std::string_view path);

    // Registered, or a file of that name exists. False for invalid names.
    static bool SceneExists(std::string_view name);
    // The scene's source, its file read now. Missing (with `label` naming what was looked for)
    // when there is none or the file cannot be read.
    static Source OpenScene(std::string_view name);
    // With `read` false only the label is filled in.
    static Source OpenTemplate(std::string_view path, bool read = true);

    // Every scene name known now: registered ones, then the files in <assets>/Scenes/, sorted.
    static std::vector<std::string> SceneNames();
    // Every template path known now: registered ones and the files below <assets>/Templates/,
    // sorted ("Enemies/Grunt").
    static std::vector<std::string> TemplatePaths();

    static bool IsValidSceneName(std::string_view name);
    static bool IsValidTemplatePath(std::string_view path);
    // The folder holding Scenes/ and Templates/.
    static std::string AssetsFolder();
};

}  // namespace platform
