/*
 * Loads object templates for one world and keeps the outcome per path in entries_. An entry
 * advances in stages: Source reads and parses the text, Checked turns it into a verified document,
 * and Instance builds the object from that document. Source and Checked remember failures as well
 * as results, so a broken template is not read or checked again on each use. FromText takes the
 * same route for a text given directly, but stores no entry for it.
 */
#include "Platform/Scenes/SceneTemplates.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/World.h"
#include "Platform/Scenes/SceneBuilder.h"
#include "Platform/Scenes/SceneRegistry.h"

namespace platform {

SceneTemplates::Entry& SceneTemplates::Get(std::string_view path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) it = entries_.emplace(std::string(path), Entry{}).first;
    return it->second;
}

std::string SceneTemplates::Label(std::string_view path) {
    return SceneRegistry::OpenTemplate(path, false).label;
}

Result<std::shared_ptr<const SceneSource>> SceneTemplates::Source(std::string_view path) {
    Entry& e = Get(path);
    // Marked as loaded before the attempt, so a failure is final for this entry: later calls
    // return the stored error without touching the file.
    if (!e.loaded) {
        e.loaded = true;
        SceneRegistry::Source src = SceneRegistry::OpenTemplate(path);
        if (src.kind != SceneRegistry::Source::Kind::Text) {
            if (!SceneRegistry::IsValidTemplatePath(path)) {
                e.sourceError = DataError("invalid template path '" + std::string(path) + "'");
            } else {
                const std::vector<std::string> all = SceneRegistry::TemplatePaths();
                DataError missing("template '" + std::string(path) + "' not found (" + src.label + ")");
                // The full list is added only for up to 24 templates, to keep the message
                // readable; the nearest names are suggested either way.
                if (!all.empty() && all.size() <= 24) {
                    missing.message += "; the templates are ";
                    for (size_t i = 0; i < all.size(); ++i)
                        missing.message.append(i ? ", " : "").append(all[i]);
                }
                missing.suggestions = NameSuggestions::Nearest(path, all);
                e.sourceError = std::move(missing);
            }
        } else if (Result<JsonDocument> json = JsonDocument::Parse(src.text(), kMaxDepth); !json) {
            DataError err = std::move(json.error());
            err.message = "not valid JSON: " + err.message;
            e.sourceError = std::move(err.InFile(src.label));
        } else {
            e.source = std::make_shared<SceneSource>();
            e.source->label = src.label;
            e.source->json = std::make_shared<const JsonDocument>(std::move(*json));
        }
    }
    // Returns a copy, so the stored error is still there for the next caller.
    if (e.sourceError) return *e.sourceError;
    return std::shared_ptr<const SceneSource>(e.source);
}

Result<const SceneDocument*> SceneTemplates::Checked(std::string_view path) {
    Entry& e = Get(path);  // map nodes stay put while other entries are added
    // Reached when a template refers to itself, directly or through others, while it is being
    // checked. Handing out the unfinished document ends the recursion; it is filled in place, so
    // the pointer remains right once the check is done.
    if (e.checking) return static_cast<const SceneDocument*>(e.document.get());
    if (!e.checked) {
        e.checking = true;
        e.document = std::make_unique<SceneDocument>();
        SceneProblems problems;
        SceneDocument::ReadTemplate(path, *this, *e.document, problems);
        SceneBuilder::Check(*e.document, *this, problems);
        // Only the first error is kept for callers. The warnings are logged here, once per entry,
        // even if there are errors.
        if (!problems.errors.empty()) e.documentError = std::move(problems.errors.front());
        for (const DataError& w : problems.warnings) Log::Warning("{0}", SceneProblemText(w, true));
        e.checking = false;
        e.checked = true;
    }
    if (e.documentError) return *e.documentError;
    return static_cast<const SceneDocument*>(e.document.get());
}

SceneObject* SceneTemplates::Instance(std::string_view path) {
    // Reuses the object built earlier for this path, as long as the entry's handle still yields
    // one; otherwise it is built again from the checked document.
    if (SceneObject* o = Get(path).object.get()) return o;
    Result<const SceneDocument*> doc = Checked(path);
    if (!doc) {
        DataError e = doc.error();
        // Checked keeps the error without a log entry, so each failing call of Instance logs it
        // again.
        Log::Error("{0}", SceneProblemText(e.InFile(Label(path))));
        return nullptr;
    }
    SceneBuilder builder(**doc, *this, world_);
    std::vector<SceneObject*> roots = builder.CreateObjects(nullptr);
    if (roots.empty()) return nullptr;
    // Known before its fields are set, so a template may refer to itself.
    Get(path).object = roots.front();
    builder.SetFields();
    builder.LogWarnings();
    return roots.front();
}

// Builds a new object on every call, and hands errors to the caller to log, unlike Instance.
Result<SceneObject*> SceneTemplates::FromText(std::string_view text, const std::string& label) {
    Result<JsonDocument> json = JsonDocument::Parse(text, kMaxDepth);
    if (!json) {
        DataError err = std::move(json.error());
        err.message = "not valid JSON: " + err.message;
        return std::move(err.InFile(label));
    }
    SceneDocument doc;
    SceneProblems problems;
    SceneDocument::ReadObject(std::make_shared<const JsonDocument>(std::move(*json)), label, *this, doc,
                              problems);
    SceneBuilder::Check(doc, *this, problems);
    if (!problems.errors.empty()) return std::move(problems.errors.front());
    // Comes after the error test, so warnings of a text that is rejected are not logged, in
    // contrast to Checked.
    for (const DataError& w : problems.warnings) Log::Warning("{0}", SceneProblemText(w, true));
    SceneBuilder builder(doc, *this, world_);
    SceneObject* root = builder.CreateObjects(nullptr).front();  // a template document has one root
    // Needs the objects made by the line above, because fields may refer to any of them.
    builder.SetFields();
    builder.LogWarnings();
    return root;
}

}  // namespace platform
