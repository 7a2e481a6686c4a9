/*
 * Takes each scene that has JSON text, then each template path, through the same steps in one
 * shared world: read into a `SceneDocument`, check, and, when that gave no error, build and
 * destroy. A scene that cannot be opened or parsed gives one error and the run goes on with the
 * next. Scenes and templates differ in the read step alone, which is passed to `CheckDocument` as
 * a lambda. `Print` turns the collected report into text and an exit code.
 */
#include "Platform/Scenes/SceneFileCheck.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Scenes/SceneBuilder.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Scenes/SceneRegistry.h"
#include "Platform/Scenes/SceneTemplates.h"

namespace platform {
namespace {

// Reads, checks and (when it has no error) builds one document, dormant; the problems go to
// `report`. `read` fills the document.
template <class ReadFn>
void CheckDocument(World& world, SceneFileCheck::Report& report, ReadFn read) {
    SceneTemplates& templates = world.Service<SceneManager>().templates();
    SceneDocument doc;
    SceneProblems problems;
    read(doc, templates, problems);
    SceneBuilder::Check(doc, templates, problems);
    // `SetFields` counts on values that the check has passed, so a document with errors is not
    // built. Warnings of the builder therefore show up only once that document has no errors left.
    if (problems.errors.empty()) {
        world.BeginBuild();
        SceneBuilder builder(doc, templates, world);
        std::vector<SceneObject*> roots = builder.CreateObjects(nullptr);
        builder.SetFields();
        world.EndBuild({});
        for (const DataError& w : builder.warnings()) problems.Warn(w);
        // The world serves the whole run: without this the objects of one file would still be
        // there while the next is built.
        for (SceneObject* r : roots) world.DestroyImmediate(r);
    }
    for (DataError& e : problems.errors) report.errors.push_back(std::move(e));
    for (DataError& w : problems.warnings) report.warnings.push_back(std::move(w));
}

}  // namespace

SceneFileCheck::Report SceneFileCheck::CheckAll() {
    Report report;
    // The templates' own logging (a template checked as a value) is the report's business here.
    LogCapture quiet;
    World world;
    for (const std::string& name : SceneRegistry::SceneNames()) {
        SceneRegistry::Source src = SceneRegistry::OpenScene(name);
        // Skipped before the count, so a scene built in code is not in the number of scenes
        // printed.
        if (src.kind == SceneRegistry::Source::Kind::Builder) continue;
        ++report.scenes;
        if (src.kind == SceneRegistry::Source::Kind::Missing) {
            report.errors.push_back(DataError("cannot be read").InFile(src.label));
            continue;
        }
        Result<JsonDocument> json = JsonDocument::Parse(src.text(), SceneTemplates::kMaxDepth);
        if (!json) {
            DataError e = std::move(json.error());
            e.message = "not valid JSON: " + e.message;
            report.errors.push_back(std::move(e.InFile(src.label)));
            continue;
        }
        auto shared = std::make_shared<const JsonDocument>(std::move(*json));
        CheckDocument(world, report,
                      [&](SceneDocument& doc, SceneTemplates& templates, SceneProblems& problems) {
                          SceneDocument::ReadScene(shared, src.label, templates, doc, problems);
                      });
    }
    for (const std::string& path : SceneRegistry::TemplatePaths()) {
        ++report.templates;
        CheckDocument(world, report,
                      [&](SceneDocument& doc, SceneTemplates& templates, SceneProblems& problems) {
                          SceneDocument::ReadTemplate(path, templates, doc, problems);
                          // Runs inside the read step, so it puts the template's label on the
                          // errors of reading; those that `SceneBuilder::Check` adds come later
                          // and do not pass here.
                          for (DataError& e : problems.errors) e.InFile(doc.label);
                      });
    }
    return report;
}

int SceneFileCheck::Print(const Report& report, std::ostream& out) {
    for (const DataError& e : report.errors) out << SceneProblemText(e) << "\n";
    for (const DataError& w : report.warnings) out << SceneProblemText(w, true) << "\n";
    out << "game --check: " << report.scenes << " scene" << (report.scenes == 1 ? "" : "s") << " and "
        << report.templates << " template" << (report.templates == 1 ? "" : "s")
        << " checked: " << report.errors.size() << " error" << (report.errors.size() == 1 ? "" : "s") << ", "
        << report.warnings.size() << " warning" << (report.warnings.size() == 1 ? "" : "s") << "\n";
    // Warnings alone also give 1: a run with 0 errors and 1 warning fails.
    return report.clean() ? 0 : 1;
}

}  // namespace platform
