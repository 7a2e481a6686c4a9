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
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Core/Ref.h"
#include "Platform/Scenes/SceneDocument.h"

namespace platform {

class World;
class SceneObject;

class SceneTemplates {
public:
    explicit SceneTemplates(World& world) : world_(world) {}

    // The parsed file of a template. Null with `error` (naming the file) when it is missing,
    // unreadable or not JSON; `label` names the file either way.
    std::shared_ptr<const SceneJson> Json(std::string_view path, std::string& label, std::string& error);
    // The template as a checked document of its own. Null with `error` when its data is bad.
    // While a template is being checked it counts as good, so templates may refer to themselves.
    const SceneDocument* Checked(std::string_view path, SceneError& error);
    // The dormant template object of a checked template, built on first use; null when bad.
    SceneObject* Instance(std::string_view path);
    // A dormant object from an object description's text; `label` names the file in errors. Null
    // with `error` when the text is not JSON or its data is bad (nothing is built then).
    SceneObject* FromText(std::string_view text, const std::string& label, SceneError& error);

private:
    struct Entry {
        bool loaded = false;
        std::shared_ptr<const SceneJson> json;
        std::string label;
        std::string error;
        bool checking = false;
        bool checked = false;
        std::unique_ptr<SceneDocument> document;
        std::optional<SceneError> documentError;
        Ref<SceneObject> object;
    };
    Entry& Get(std::string_view path);

    World& world_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
