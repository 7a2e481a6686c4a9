#include "Platform/Scenes/SceneTemplates.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Scenes/SceneBuilder.h"
#include "Platform/Scenes/SceneRegistry.h"

namespace platform {

SceneTemplates::Entry& SceneTemplates::Get(std::string_view path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) it = entries_.emplace(std::string(path), Entry{}).first;
    return it->second;
}

std::shared_ptr<const SceneJson> SceneTemplates::Json(std::string_view path, std::string& label,
                                                      std::string& error) {
    Entry& e = Get(path);
    if (!e.loaded) {
        e.loaded = true;
        SceneRegistry::Source src = SceneRegistry::OpenTemplate(path);
        e.label = src.label;
        if (src.kind != SceneRegistry::Source::Kind::Text) {
            e.error = SceneRegistry::IsValidTemplatePath(path)
                          ? "template '" + std::string(path) + "' not found (" + src.label + ")"
                          : "invalid template path '" + std::string(path) + "'";
        } else {
            std::string parseError;
            int line = 0, column = 0;
            e.json = SceneJson::Parse(src.text, parseError, line, column);
            if (!e.json) {
                e.error = "template file " + src.label;
                if (line > 0)
                    e.error.append(":")
                        .append(std::to_string(line))
                        .append(":")
                        .append(std::to_string(column));
                e.error += " is not valid JSON: " + parseError;
            }
        }
    }
    label = e.label;
    error = e.error;
    return e.json;
}

const SceneDocument* SceneTemplates::Checked(std::string_view path, SceneError& error) {
    Entry& e = Get(path);  // map nodes stay put while other entries are added
    if (e.checking) return e.document.get();
    if (!e.checked) {
        e.checking = true;
        e.document = std::make_unique<SceneDocument>();
        std::optional<SceneError> err = SceneDocument::ReadTemplate(path, *this, *e.document);
        if (!err) err = SceneBuilder::Check(*e.document, *this);
        e.documentError = std::move(err);
        e.checking = false;
        e.checked = true;
    }
    if (e.documentError) {
        error = *e.documentError;
        return nullptr;
    }
    return e.document.get();
}

SceneObject* SceneTemplates::Instance(std::string_view path) {
    if (SceneObject* o = Get(path).object.get()) return o;
    SceneError error;
    const SceneDocument* doc = Checked(path, error);
    if (!doc) {
        Log::Error("{0}", error.ToString());
        return nullptr;
    }
    SceneBuilder builder(*doc, *this, world_);
    std::vector<SceneObject*> roots = builder.CreateObjects(nullptr);
    if (roots.empty()) return nullptr;
    // Known before its fields are set, so a template may refer to itself.
    Get(path).object = roots.front();
    builder.SetFields();
    return roots.front();
}

SceneObject* SceneTemplates::FromText(std::string_view text, const std::string& label, SceneError& error) {
    std::string parseError;
    SceneError syntax{label, "", ""};
    std::shared_ptr<const SceneJson> json = SceneJson::Parse(text, parseError, syntax.line, syntax.column);
    if (!json) {
        syntax.message = "not valid JSON (" + parseError + ")";
        error = std::move(syntax);
        return nullptr;
    }
    SceneDocument doc;
    std::optional<SceneError> err = SceneDocument::ReadObject(std::move(json), label, *this, doc);
    if (!err) err = SceneBuilder::Check(doc, *this);
    if (err) {
        error = std::move(*err);
        return nullptr;
    }
    SceneBuilder builder(doc, *this, world_);
    SceneObject* root = builder.CreateObjects(nullptr).front();  // a template document has one root
    builder.SetFields();
    return root;
}

}  // namespace platform
