// A designer's mistakes in scene data: what loads but means something else warns with the file,
// line and column; what cannot load names the nearest valid names; one check finds every problem.
#include <sstream>

#include "Platform/Scenes/SceneBuilder.h"
#include "Platform/Scenes/SceneChecks.h"
#include "Platform/Scenes/SceneFileCheck.h"
#include "SceneTestTypes.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace scenetest;
using testing_support::LoadFirstScene;
using testing_support::SceneSources;

namespace {

// The check sees the component with its value already set and passes on just the field name and
// the complaint. The logged line adds the place, the object path and the type: "3:26, object
// 'A/B': field 'MarkerComponent.tagValue' is negative".
PLATFORM_SCENE_CHECK(MarkerComponent, [](const MarkerComponent& m, SceneCheckNotes& notes) {
    if (m.tagValue < 0) notes.Warn("tagValue", "is negative; a tag number counts from 0");
})

class SceneProblemsTest : public testing_support::TestWorld {
protected:
    SceneSources scenes;

    // The log lines of loading `objects` as the scene "W" (which must load).
    std::vector<std::string> WarningsOf(const std::string& objects) {
        scenes.Json("W", "{\"objects\": [\n" + objects + "\n]}");
        log().Clear();
        // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
        // returns a value. The same holds for ErrorOf.
        EXPECT_TRUE(LoadFirstScene("W")) << testing::PrintToString(log().Messages());
        std::vector<std::string> out;
        for (const LogEntry& e : log().entries())
            if (e.level == LogLevel::Warning) out.push_back(e.message);
        return out;
    }
    // The error a failed load of `objects` as the scene "E" logs.
    std::string ErrorOf(const std::string& objects) {
        // The same wrapping as in WarningsOf, so places are counted alike in both.
        scenes.Json("E", "{\"objects\": [\n" + objects + "\n]}");
        log().Clear();
        EXPECT_FALSE(LoadFirstScene("E"));
        for (const LogEntry& e : log().entries())
            if (e.level == LogLevel::Error) return e.message;
        // Without an error the result is empty, and the search for an expected part then fails in
        // the test.
        return {};
    }
};

TEST_F(SceneProblemsTest, DataThatLoadsButMeansSomethingElseWarnsWithItsPlace) {
    const std::string at = "Scene data warning in scene 'W' (registered text):";
    struct Case {
        const char* objects;
        std::string warning;  // the whole line
    };
    // Places point at the value, not at its key: in the first case "Y" starts at column 10 of its
    // line, and its key at column 3. A key given twice is reported without an object path, the
    // other mistakes with one.
    const Case cases[] = {
        {R"({"name": "A", "tag": "X",
  "tag": "Y"})",
         at + "3:10: the key 'tag' is given twice in this object (first on line 2); the last one counts"},
        {R"({"name": "A", "components": [{"type": "ProbeComponent", "fields": {"count": 1, "count": 2}}]})",
         at + "2:89: the key 'count' is given twice in this object (first on line 2); the last one counts"},
        {R"({"name": "A", "components": [{"type": "ProbeComponent", "fields": {"mood": 7}}]})",
         at + "2:76, object 'A': field 'ProbeComponent.mood': 7 is not a value of scenetest::Mood (Calm = 0, "
              "Angry = 5)"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "MarkerComponent",
  "fields": {"tagValue": -3}}]}]})",
         at + "3:26, object 'A/B': field 'MarkerComponent.tagValue' is negative; a tag number counts from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        // Comparing the whole list also fails the test when a load logs a second warning.
        EXPECT_EQ(WarningsOf(c.objects), std::vector<std::string>{c.warning});
    }
    // A number is accepted for an enum as long as it is one of the listed values: 5 is Angry and
    // stays silent, while 7 above lies between no two names and warns.
    EXPECT_TRUE(
        WarningsOf(R"({"name": "A", "components": [{"type": "ProbeComponent", "fields": {"mood": 5}}]})")
            .empty());
}

TEST_F(SceneProblemsTest, WhatCannotLoadNamesTheNearestValidNames) {
    // Gives the misspelled 'Props/Crat' below a near name to suggest.
    scenes.Template("Props/Crate", R"({"name": "Crate"})");
    struct Case {
        const char* objects;
        // Parts that must all occur in the one error. The template case is split in two because
        // the text between its parts names a file, which the test does not spell out.
        std::vector<const char*> says;
    };
    // The cases cover an object path, a component the object lacks, a method, an enum name and a
    // template. An object without a name is reported as 'Object', as in the last case.
    const Case cases[] = {
        {R"({"name": "Systems", "children": [{"name": "Loader"}]},
{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"target": {"ref": "Systems/Lodaer"}}}]})",
         {":3:78, object 'A': field 'ProbeComponent.target': no object at 'Systems/Lodaer'; did you mean "
          "'Systems/Loader'?"}},
        {R"({"name": "A", "components": [{"type": "ProbeComponent", "fields": {"target": {"ref": "Sytems"}}}]},
{"name": "Systems"})",
         {"no object at 'Sytems'; did you mean 'Systems'?"}},
        {R"({"name": "A", "components": [{"type": "ProbeComponent", "fields": {"peer": {"ref": "B"}}}]},
{"name": "B", "components": [{"type": "MarkerComponent"}]})",
         {"object 'B' has no ProbeComponent (it has Transform, MarkerComponent)"}},
        {R"({"name": "A", "components": [{"type": "ProbeComponent", "fields": {"onPing": [{"target": "A", "component": "ProbeComponent", "method": "Pnig"}]}}]})",
         {"no public method Pnig() on ProbeComponent; did you mean 'Ping'?"}},
        {R"({"name": "A", "components": [{"type": "ProbeComponent", "fields": {"mood": "Angyr"}}]})",
         {"'Angyr' is not a value of scenetest::Mood; did you mean 'Angry'?"}},
        {R"({"template": "Props/Crat"})",
         {":2:14, object 'Object': template 'Props/Crat' not found (", "did you mean 'Props/Crate'?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        const std::string error = ErrorOf(c.objects);
        for (const char* part : c.says) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
    // The file a missing template would be is named once.
    const std::string missing = ErrorOf(R"({"template": "Props/Crat"})");
    // A label comes back for a missing template too, so the file name is taken from the registry
    // and not written into the test.
    const std::string file = SceneRegistry::OpenTemplate("Props/Crat", false).label;
    // The first and the last place of the name are the same when it occurs once; a second mention
    // would move rfind further on.
    EXPECT_EQ(missing.find(file), missing.rfind(file)) << missing;
}

TEST_F(SceneProblemsTest, OneCheckFindsEveryProblemOfAFile) {
    // Five mistakes spread over two objects, so that stopping at the first one, or at the first
    // object, would show in the list below.
    const std::string text = R"({"objects": [
  {"name": "A", "colour": 1, "components": [{"type": "ProbeComponent", "fields": {"count": "x", "flag": 3}}]},
  {"name": "B", "layer": 40, "components": [{"type": "NoSuchThing"}]}]})";
    Result<JsonDocument> json = JsonDocument::Parse(text, SceneTemplates::kMaxDepth);
    // Has to be fatal, as the result is dereferenced below.
    ASSERT_TRUE(json);
    SceneDocument doc;
    // Both steps below add to this one list, so reading errors do not keep the later check from
    // running or from being reported.
    SceneProblems problems;
    SceneTemplates& templates = world().Service<SceneManager>().templates();
    // The document takes shared ownership of the parsed text. The label passed here appears in the
    // messages as it stands, where a registered scene shows "scene 'W' (registered text)".
    SceneDocument::ReadScene(std::make_shared<const JsonDocument>(std::move(*json)), "Many.scene.json",
                             templates, doc, problems);
    SceneBuilder::Check(doc, templates, problems);
    std::vector<std::string> texts;
    for (const DataError& e : problems.errors) texts.push_back(SceneProblemText(e));
    // The order is not by line: mistakes in the object entries and component types of both objects
    // come first, then the field values of 'A'. That is why 2:92 follows 3:54.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "Scene data error in Many.scene.json:2:27, object 'A': unknown key 'colour' in object "
                  "entry",
                  "Scene data error in Many.scene.json:3:26, object 'B': 'layer' must be an integer from 0 "
                  "to 31",
                  "Scene data error in Many.scene.json:3:54, object 'B': unknown component type "
                  "'NoSuchThing'",
                  "Scene data error in Many.scene.json:2:92, object 'A': field 'ProbeComponent.count': "
                  "expected an integer in the int range, got a string",
                  "Scene data error in Many.scene.json:2:105, object 'A': field 'ProbeComponent.flag': "
                  "expected true or false, got an integer",
              }));
    // A load reports the first and counts the rest.
    scenes.Json("Many", text);
    log().Clear();
    // The same text with its five errors, now as a real load: one is written out and "4 more"
    // stand for the rest.
    EXPECT_FALSE(LoadFirstScene("Many"));
    EXPECT_TRUE(
        log().Contains(LogLevel::Error,
                       "object 'A': unknown key 'colour' in object entry (and 4 more; game --check lists "
                       "them all)"))
        << testing::PrintToString(log().Messages());
}

}  // namespace

namespace {

// `game --check`: every scene and template file at once, each problem on its line.
TEST_F(SceneProblemsTest, TheCheckOfEveryFileListsEveryProblemAndFailsOnAny) {
    scenes.Json("CheckMe", R"({"objects": [{"name": "A", "tag": 1},
  {"name": "B", "components": [{"type": "ProbeComponent", "fields": {"mood": 9}}]}]})");
    scenes.Template("Check/Broken", R"({"name": "T", "components": [{"type": "Nope"}]})");
    const SceneFileCheck::Report report = SceneFileCheck::CheckAll();
    std::ostringstream out;
    // The result is 1 because errors were found, and the text goes to the given stream instead of
    // the log.
    EXPECT_EQ(SceneFileCheck::Print(report, out), 1);
    const std::string text = out.str();
    // The closing newline in each part makes sure that nothing follows the message on its line.
    for (const char* line : {
             "Scene data error in scene 'CheckMe' (registered text):1:35, object 'A': 'tag' must be a "
             "string\n",
             "Scene data error in template 'Check/Broken' (registered text):1:39, object 'T': unknown "
             "component "
             "type 'Nope'\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_NE(text.find("object 'B': field 'ProbeComponent.mood': 9 is not a value of scenetest::Mood"),
              std::string::npos)
        << text;
    // The errors are the tag and 'Nope', the warning is mood 9. The totals are for the whole run,
    // so any other scene or template that the check reaches must add no problem. The number in
    // front of " checked" is left open.
    EXPECT_NE(text.find(" checked: 2 errors, 1 warning\n"), std::string::npos) << text;
}

}  // namespace
