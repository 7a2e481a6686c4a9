// `SceneTemplates`: one world's object templates from `<assets>/Templates/` (or registered texts).
//
// Parsed template files are cached by path for the life of the world, and so are the checked
// documents of templates used as values and the dormant template objects built from them: every
// `{"template": "Enemies/Wolf"}` value of a world refers to the same dormant object, created with
// `World::CreateTemplate` the first time one is needed and never woken.
//
// Resource files (`Resources::Load`) hold an object description in the template file format;
// `FromText` reads, checks and builds one into a dormant object exactly as a template is built,
// but caches nothing here (the resources service keeps one template per path and world).
//
// A template that is missing is reported without a file of its own ("template 'Enemies/Wolff' not
// found (<the file looked for>); the templates are ..."; the nearest paths as suggestions): the
// file that names it places the error. A template file that does not read reports its own file.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Scenes/SceneDocument.h"

namespace platform {

class World;
class SceneObject;

class SceneTemplates {
public:
    explicit SceneTemplates(World& world) : world_(world) {}

    // The deepest nesting of objects and arrays a scene or template file may have.
    static constexpr int kMaxDepth = 256;

    // The parsed file of a template; its error when it is missing, unreadable or not JSON.
    Result<std::shared_ptr<const SceneSource>> Source(std::string_view path);
    // The file a template path names, for messages.
    std::string Label(std::string_view path);
    // The template as a checked document of its own; its first error when its data is bad.
    // While a template is being checked it counts as good, so templates may refer to themselves.
    Result<const SceneDocument*> Checked(std::string_view path);
    // The dormant template object of a checked template, built on first use; null when bad.
    SceneObject* Instance(std::string_view path);
    // A dormant object from an object description's text; `label` names the file in errors.
    // Nothing is built when the text is not JSON or its data is bad.
    Result<SceneObject*> FromText(std::string_view text, const std::string& label);

private:
    struct Entry {
        bool loaded = false;
        std::shared_ptr<SceneSource> source;
        std::optional<DataError> sourceError;
        bool checking = false;
        bool checked = false;
        std::unique_ptr<SceneDocument> document;
        std::optional<DataError> documentError;
        Ref<SceneObject> object;
    };
    Entry& Get(std::string_view path);

    World& world_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
