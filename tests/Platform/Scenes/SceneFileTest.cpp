// Scene files: what good data builds (tree, pose, fields of every kind, references, event lists,
// templates) and how each kind of bad data fails the load without touching the loaded scene.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Platform/Files/Files.h"
#include "SceneTestTypes.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace scenetest;
using testing_support::LoadFirstScene;
using testing_support::Record;
using testing_support::SceneSources;

namespace {

// Fixture for tests that register scene and template text, load it into the test world and look at
// the objects that come out.
class SceneFileTest : public testing_support::TestWorld {
protected:
    SceneSources scenes;

    // A path that finds nothing gives null instead of a call through a null object, so a test can
    // assert on the result.
    template <class T>
    T* Get(const char* path) {
        SceneObject* o = world().FindByPath(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

// Order and repetition matter in this data. "label" and "onValue" are each given twice, and the
// later value replaces the earlier one, so the SetValue call with arg 1 must not survive. Probe
// also refers to Other, which comes after it, so references can only be resolved once the later
// objects exist.
const char* kGoodScene = R"({"objects": [
  {"name": "Systems", "tag": "GameController", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
   "scale": {"x": 2, "y": 2, "z": 2},
   "children": [
     {"name": "Loader", "active": false, "components": [{"type": "MarkerComponent"}]},
     {"name": "Probe", "components": [{"type": "ProbeComponent", "fields": {
        "count": 3, "speed": 1.5, "weight": 2, "flag": true, "label": "hi", "mood": "Angry",
        "offset": [1, 2, 3], "turn": [0, 90, 0], "words": ["a", "b"],
        "wave": {"count": 4, "spawn": {"ref": "Systems/Loader"}},
        "waves": [{"count": 2}, null, {"delay": 1}],
        "shared": {"count": 9},
        "target": {"ref": "Systems/Loader"},
        "peer": {"ref": "Other", "component": "ProbeComponent"},
        "anchor": {"ref": "Other"},
        "refs": [{"ref": "Systems"}, null],
        "secret": 7, "enabled": false, "label": "last wins",
        "onPing": [{"target": "Other", "component": "ProbeComponent", "method": "Ping"},
                   {"target": "Systems/Loader", "method": "SetActive", "arg": true},
                   {"singleton": "ProbeComponent", "method": "Hear", "arg": "via instance"}],
        "onValue": [{"target": "Other", "component": "ProbeComponent", "method": "SetValue", "arg": 1}],
        "onValue": [{"target": "Other", "component": "ProbeComponent", "method": "SetValue", "dynamic": true},
                    {"target": "Other", "component": "ProbeComponent", "method": "SetValue", "arg": 42}]
     }}]}
   ]},
  {"name": "Other", "components": [{"type": "ProbeComponent", "fields": {"mood": 5, "count": 2.0}},
                                   {"type": "NeedsMarker"}, {"type": "MarkerComponent", "fields": {"tagValue": 8}}]}
]})";

TEST_F(SceneFileTest, GoodSceneBuildsTreePoseFieldsReferencesAndEvents) {
    scenes.Json("Good", kGoodScene);
    ASSERT_TRUE(LoadFirstScene("Good"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");

    SceneObject* systems = world().FindByPath("Systems");
    ASSERT_NE(systems, nullptr);
    EXPECT_EQ(systems->tag(), "GameController");
    EXPECT_EQ(systems->layer(), 5);
    EXPECT_EQ(systems->transform()->position(), Vector3(1, 2, 3));
    // The angle comes back from a stored rotation with rounding, so it is compared with a
    // tolerance, while position and scale must match exactly.
    EXPECT_NEAR(systems->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(systems->transform()->localScale(), Vector3(2, 2, 2));
    SceneObject* loader = world().FindByPath("Systems/Loader");
    ASSERT_NE(loader, nullptr);
    // Loader was found by path although it is inactive, so path lookups reach inactive objects
    // too.
    EXPECT_FALSE(loader->activeSelf());
    EXPECT_EQ(systems->transform()->childCount(), 2);

    auto* p = Get<ProbeComponent>("Systems/Probe");
    auto* other = Get<ProbeComponent>("Other");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_DOUBLE_EQ(p->weight, 2.0);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "last wins");
    EXPECT_EQ(p->mood, Mood::Angry);
    // Probe gives its mood by name and Other gives it as the number 5; both forms lead to the same
    // enum value.
    EXPECT_EQ(other->mood, Mood::Angry);
    // The data says 2.0. A number without a fraction fits an integer field, while 1.5 is refused
    // in the bad cases further down.
    EXPECT_EQ(other->count, 2);
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    EXPECT_NEAR(QuatToEuler(p->turn).y, 90.0f, 1e-3f);
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->wave.count, 4);
    EXPECT_FLOAT_EQ(p->wave.delay, 0.5f);  // missing keys keep the default
    EXPECT_EQ(p->wave.spawn.get(), loader);
    ASSERT_EQ(p->waves.size(), 2u);  // the null record is skipped
    EXPECT_EQ(p->waves[0].count, 2);
    EXPECT_FLOAT_EQ(p->waves[1].delay, 1.0f);
    ASSERT_TRUE(p->shared);
    EXPECT_EQ(p->shared->count, 9);
    // The type of the field decides what a bare path turns into: the object itself for target, but
    // its Transform for anchor. Only peer names the component it wants.
    EXPECT_EQ(p->target.get(), loader);
    EXPECT_EQ(p->peer.get(), other);
    EXPECT_EQ(p->anchor.get(), other->transform());
    // A null in a list of references keeps its place as an empty reference, unlike the null record
    // in waves, which is dropped.
    ASSERT_EQ(p->refs.size(), 2u);
    EXPECT_EQ(p->refs[0].get(), systems);
    EXPECT_FALSE(p->refs[1]);
    EXPECT_EQ(p->secretValue(), 7);
    EXPECT_FALSE(p->enabled());
    EXPECT_TRUE(p->isAwake());  // disabled behaviours wake too

    // A required companion is added first; the later entry of its type configures it.
    EXPECT_EQ(world().FindByPath("Other")->GetComponents<MarkerComponent>().size(), 1u);
    EXPECT_EQ(Get<MarkerComponent>("Other")->tagValue, 8);

    // Fields are in place before anything wakes.
    EXPECT_EQ(Record().front(), "Awake Probe target=Loader");

    // Persistent calls, in data order.
    ASSERT_EQ(ProbeComponent::Instance.get(), p);
    // This has to come after the checks on the loaded state, because the second call activates the
    // Loader that was checked as inactive above.
    p->onPing.Invoke();
    EXPECT_EQ(other->pings, 1);
    EXPECT_TRUE(loader->activeSelf());
    EXPECT_EQ(p->heard, "via instance");
    p->onValue.Invoke(7);
    // The dynamic entry passes on the 7 given to Invoke, and the fixed entry passes its own 42. A
    // 1 in the list would mean that the first "onValue" had been kept.
    EXPECT_EQ(other->values, (std::vector<int>{7, 42}));
}

TEST_F(SceneFileTest, EntriesOfOneTypeInAnyKeyOrderEachKeepTheirOwnFieldsAndRotation) {
    // The entries of one type name their fields in other orders and places, and neighbouring
    // objects share a rotation or not: each object ends up with what its own entry says.
    scenes.Json("Orders", R"({"objects": [
      {"name": "P1", "rotation": [0, 90, 0], "components": [{"type": "ProbeComponent",
        "fields": {"count": 1, "speed": 2, "label": "a"}}]},
      {"name": "P2", "rotation": [0, 90, 0], "components": [{"type": "ProbeComponent",
        "fields": {"label": "b", "count": 3}}]},
      {"name": "P3", "rotation": [10, 0, 0], "components": [{"type": "ProbeComponent",
        "fields": {"speed": 4, "label": "c", "count": 5}}]},
      {"name": "P4", "rotation": [0, 90, 0], "components": [{"type": "ProbeComponent",
        "fields": {"count": 6, "speed": 7, "label": "d"}}]}]})");
    ASSERT_TRUE(LoadFirstScene("Orders"));
    struct Want {
        const char* name;
        int count;
        float speed;
        const char* label;
        Vector3 euler;
    };
    // P2 gives no speed and must keep the default of 0; a 2 there would have leaked in from P1. P4
    // returns to the rotation of P1 and P2 after P3 has used another, so a rotation carried over
    // from the neighbour would show up.
    for (const Want& w : {Want{"P1", 1, 2, "a", {0, 90, 0}}, Want{"P2", 3, 0, "b", {0, 90, 0}},
                          Want{"P3", 5, 4, "c", {10, 0, 0}}, Want{"P4", 6, 7, "d", {0, 90, 0}}}) {
        SCOPED_TRACE(w.name);
        auto* p = Get<ProbeComponent>(w.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->count, w.count);
        EXPECT_EQ(p->speed, w.speed);
        EXPECT_EQ(p->label, w.label);
        // The comparison is exact, so a loaded rotation must be the very quaternion that
        // EulerToQuat gives, whether or not the object before it had the same angles.
        EXPECT_EQ(p->transform()->localRotation(), EulerToQuat(w.euler));
    }
}

TEST_F(SceneFileTest, ReferencesWithRepeatedNamesFindTheFirstFullMatchDepthFirst) {
    // A has two children named B and only the second has a C; a second root A holds the only D.
    scenes.Json("Repeated", R"({"objects": [
      {"name": "A", "children": [{"name": "B"}, {"name": "B", "children": [{"name": "C"}]}]},
      {"name": "A", "children": [{"name": "B", "children": [{"name": "D"}]}]},
      {"name": "Probe", "components": [{"type": "ProbeComponent", "fields": {
          "target": {"ref": "A/B/C"}, "anchor": {"ref": "A/B/D"}}}]}]})");
    ASSERT_TRUE(LoadFirstScene("Repeated"));
    auto* p = Get<ProbeComponent>("Probe");
    ASSERT_NE(p, nullptr);
    // For A/B/C the first B under the first A has no C, so the search must go on to the second B.
    // Settling on the first B would find nothing.
    EXPECT_EQ(p->target.get(), world().FindByPath("A/B/C"));
    // The comparison above would also hold if both sides were null, so null is ruled out here.
    ASSERT_NE(p->target.get(), nullptr);
    EXPECT_EQ(p->target->name(), "C");
    // Neither B under the first A has a D, so the search has to back out of that root and try the
    // second A.
    ASSERT_NE(p->anchor.get(), nullptr);
    EXPECT_EQ(p->anchor->sceneObject()->name(), "D");
}

TEST_F(SceneFileTest, TemplatesAsObjectsAndAsDormantReferences) {
    // Paths in template data start at the template's root, so "Head" is its child and "." the root
    // itself, whatever name the instance is given in the scene.
    scenes.Template("Enemies/Wolf", R"({"name": "Wolf", "tag": "Enemy",
        "components": [{"type": "ProbeComponent", "fields": {
            "target": {"ref": "Head"}, "peer": {"ref": ".", "component": "ProbeComponent"}}}],
        "children": [{"name": "Head"}]})");
    // The json delimiter is needed because the data contains the name "Wolf (1)", whose closing
    // bracket and quote would end a plain raw string early.
    scenes.Json("Woods", R"json({"objects": [
        {"template": "Enemies/Wolf", "name": "Wolf (1)", "position": [5, 0, 5], "children": [{"name": "Extra"}]},
        {"template": "Enemies/Wolf"},
        {"name": "Spawner", "components": [{"type": "ProbeComponent", "fields": {
            "prefab": {"template": "Enemies/Wolf"}, "prefabProbe": {"template": "Enemies/Wolf"},
            "target": {"ref": "Wolf (1)/Head"}}}]}]})json");
    ASSERT_TRUE(LoadFirstScene("Woods"));

    SceneObject* wolf1 = world().FindByPath("Wolf (1)");
    // The second entry overrides nothing, so it keeps the name from the template.
    SceneObject* wolf2 = world().FindByPath("Wolf");
    ASSERT_NE(wolf1, nullptr);
    ASSERT_NE(wolf2, nullptr);
    EXPECT_EQ(wolf1->tag(), "Enemy");
    EXPECT_EQ(wolf1->transform()->position(), Vector3(5, 0, 5));
    EXPECT_NE(world().FindByPath("Wolf (1)/Head"), nullptr);
    // Children listed beside a template are added to the template's own children and do not
    // replace them.
    EXPECT_NE(world().FindByPath("Wolf (1)/Extra"), nullptr);
    // Template data refers inside its own instance.
    auto* p1 = wolf1->GetComponent<ProbeComponent>();
    EXPECT_EQ(p1->target.get(), world().FindByPath("Wolf (1)/Head"));
    EXPECT_EQ(p1->peer.get(), p1);
    EXPECT_EQ(wolf2->GetComponent<ProbeComponent>()->target.get(), world().FindByPath("Wolf/Head"));

    // A template used as a value is one dormant object: unwoken and in no query.
    auto* spawner = Get<ProbeComponent>("Spawner");
    ASSERT_TRUE(spawner->prefab);
    // Both fields name the same template and must lead into the same dormant object, one to the
    // object and the other to its component.
    EXPECT_EQ(spawner->prefabProbe.get(), spawner->prefab->GetComponent<ProbeComponent>());
    EXPECT_FALSE(spawner->prefabProbe->isAwake());
    // The three are the two wolves and the Spawner. The dormant template would make it four.
    EXPECT_EQ(world().FindObjectsByType<ProbeComponent>(true).size(), 3u);
    SceneObject* copy = world().Instantiate(*spawner->prefab.get());
    auto* cp = copy->GetComponent<ProbeComponent>();
    EXPECT_TRUE(cp->isAwake());
    // The copy is looked up through its own transform, because a wolf named "Wolf" is already in
    // the scene and a path from the root could find that one instead.
    EXPECT_EQ(cp->target.get(), copy->transform()->Find("Head")->sceneObject());
}

// One bad "objects" array and the parts that its error line must contain. The file differs from
// the default only when the fault lies in a template, since the error names the place where the
// bad data is written.
struct BadCase {
    const char* what;
    const char* objects;                                 // the "objects" array
    std::vector<const char*> expected;                   // parts of the error line
    const char* file = "scene 'Bad' (registered text)";  // the file holding the bad data
};

TEST_F(SceneFileTest, BadDataFailsTheLoadWithAClearErrorAndKeepsTheScene) {
    // Expanding this template would never end by itself. Registering it is harmless; the error
    // comes when a scene uses it.
    scenes.Template("Loop/Self", R"({"name": "Self", "children": [{"template": "Loop/Self"}]})");
    scenes.Json("Keep", R"({"objects": [{"name": "Keep", "components": [{"type": "RecorderComponent"}]}]})");
    ASSERT_TRUE(LoadFirstScene("Keep"));
    int notifications = 0;
    // Added after Keep has loaded, so that load is not counted and the total must still be 0 at
    // the end.
    SceneManager::sceneLoaded().Add([&](Scene*, LoadMode) { ++notifications; });

    // Most cases have a single fault in otherwise good data, so the error can be tied to it. 1e39
    // and -1e300 are valid JSON numbers and fit a double, but a float ends near 3.4e38, so they
    // must be refused and not turned into infinity.
    const std::vector<BadCase> cases = {
        {"unknown type",
         R"([{"name": "A", "components": [{"type": "NoSuchType"}]}])",
         {"object 'A'", "NoSuchType"}},
        {"not a component",
         R"([{"name": "A", "components": [{"type": "scenetest.Wave"}]}])",
         {"'A'", "not a component"}},
        {"the Transform", R"([{"name": "A", "components": [{"type": "Transform"}]}])", {"'A'", "Transform"}},
        {"unknown field",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"nope": 1}}]}])",
         {"'A'", "unknown field 'nope'", "ProbeComponent"}},
        {"wrong value type",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"count": "three"}}]}])",
         {"ProbeComponent.count", "expected an integer", "string"}},
        {"fraction for an int",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"count": 1.5}}]}])",
         {"ProbeComponent.count"}},
        {"unknown enum name",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"mood": "Sleepy"}}]}])",
         {"ProbeComponent.mood", "Sleepy"}},
        {"vector arity",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"offset": [1, 2]}}]}])",
         {"ProbeComponent.offset"}},
        {"record field",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"wave": {"cnt": 1}}}]}])",
         {"cnt", "Wave"}},
        {"dangling reference",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"target": {"ref": "Nowhere/X"}}}]}])",
         {"ProbeComponent.target", "Nowhere/X"}},
        {"missing component",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"peer": {"ref": "B"}}}]}, {"name": "B"}])",
         {"ProbeComponent.peer", "has no ProbeComponent"}},
        {"unknown method",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"onPing": [{"target": "A", "method": "Nope"}]}}]}])",
         {"ProbeComponent.onPing[0]", "Nope"}},
        {"dynamic signature",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"onValue": [{"target": "A", "component": "ProbeComponent", "method": "Hear", "dynamic": true}]}}]}])",
         {"onValue[0]", "Hear"}},
        {"fixed argument type",
         R"([{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"onPing": [{"target": "A", "method": "SetActive", "arg": "yes"}]}}]}])",
         {"onPing[0].arg", "true or false"}},
        {"two single components",
         R"([{"name": "A", "components": [{"type": "SoloComponent"}, {"type": "SoloComponent"}]}])",
         {"'A'", "SoloComponent", "only one"}},
        {"misspelt key", R"([{"name": "A", "postion": [1, 2, 3]}])", {"'A'", "postion"}},
        {"layer out of range", R"([{"name": "A", "layer": 32}])", {"'A'", "layer"}},
        {"missing template",
         R"([{"name": "A", "children": [{"template": "Nope/Missing"}]}])",
         {"Nope/Missing"}},
        {"template in itself",
         R"([{"template": "Loop/Self"}])",
         {"template 'Loop/Self' (registered text)", "contains itself"},
         "template 'Loop/Self' (registered text)"},
        {"pose beyond the float range",
         R"([{"name": "Far", "position": [1e39, 0, 0]}])",
         {"object 'Far'", "'position': a number is out of the float range"}},
        {"pose object beyond the float range",
         R"([{"name": "Huge", "scale": {"x": -1e300}}])",
         {"object 'Huge'", "'scale': a number is out of the float range"}},
        {"nested object path",
         R"([{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "ProbeComponent", "fields": {"flag": 1}}]}]}])",
         {"object 'Root/Kid'", "ProbeComponent.flag"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        scenes.Json("Bad", std::string(R"({"objects": )") + c.objects + "}");
        log().Clear();
        AsyncOperationPtr op = SceneManager::LoadAsync("Bad");
        Frames(3);
        // A failed load still counts as done with progress at 1, so code that waits on either one
        // does not wait forever.
        EXPECT_TRUE(op->isDone);
        EXPECT_TRUE(op->failed());
        EXPECT_FLOAT_EQ(op->progress, 1.0f);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Keep");
        EXPECT_NE(world().FindByPath("Keep"), nullptr);
        // One fault gives one error line and no trail of further ones. This is an ASSERT because
        // the first entry is read next, which an empty log would not allow.
        ASSERT_EQ(log().entries().size(), 1u) << (log().entries().empty() ? "" : log().entries()[0].message);
        const LogEntry& e = log().entries()[0];
        EXPECT_EQ(e.level, LogLevel::Error);
        // A result of 0 means that the message starts with this text, not merely that it contains
        // it.
        EXPECT_EQ(e.message.find(std::string("Scene 'Bad' failed to load: Scene data error in ") + c.file),
                  0u)
            << e.message;
        for (const char* part : c.expected) EXPECT_NE(e.message.find(part), std::string::npos) << e.message;
    }
    // Whole-file problems name the file without an object.
    for (const char* text : {R"({"objects": [)", "[]", R"({"objects": {}})", R"({"object": []})"}) {
        SCOPED_TRACE(text);
        scenes.Json("Bad", text);
        log().Clear();
        AsyncOperationPtr op = SceneManager::LoadAsync("Bad");
        Frames(3);
        EXPECT_TRUE(op->failed());
        EXPECT_TRUE(log().Contains(LogLevel::Error, "scene 'Bad' (registered text)"));
    }
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Keep");
    // An OnDisable entry would mean that a failed load had shut down components of Keep on the
    // way, even if the scene looked whole afterwards.
    for (const std::string& r : Record()) EXPECT_EQ(r.find("OnDisable"), std::string::npos) << r;
}

// Scene and template files on disk, in an assets folder of the test's own.
TEST_F(SceneFileTest, ReadsSceneAndTemplateFilesFromTheAssetsFolder) {
    namespace fs = std::filesystem;
    fs::path assets = fs::path(dataFolder()) / "assets";
    // The folders must exist before the files are written, because an ofstream does not create
    // them.
    fs::create_directories(assets / "Scenes");
    fs::create_directories(assets / "Templates" / "Props");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, and the
    // file is complete before a load reads it.
    auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
    write(assets / "Templates" / "Props" / "Crate.json",
          R"({"name": "Crate", "components": [{"type": "MarkerComponent"}]})");
    // The scene name "Disk" leads to Scenes/Disk.scene.json, and the template name "Props/Crate"
    // to Templates/Props/Crate.json.
    write(assets / "Scenes" / "Disk.scene.json",
          R"({"objects": [{"template": "Props/Crate", "position": [0, 1, 0]}, {"name": "Solo"}]})");
    write(
        assets / "Scenes" / "Broken.scene.json",
        R"({"objects": [{"name": "Solo", "components": [{"type": "MarkerComponent", "fields": {"colour": 1}}]}]})");
    const char* before = std::getenv("GAME_ASSETS_DIR");
    // The text is copied because setenv may make the pointer from getenv invalid. After that, the
    // pointer only serves to tell whether the variable was set at all.
    std::string saved = before ? before : "";
    setenv("GAME_ASSETS_DIR", assets.c_str(), 1);

    EXPECT_TRUE(LoadFirstScene("Disk"));
    SceneObject* crate = world().FindByPath("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate->GetComponent<MarkerComponent>(), nullptr);
    EXPECT_EQ(crate->transform()->position(), Vector3(0, 1, 0));

    AsyncOperationPtr op = SceneManager::LoadAsync("Broken");
    Frames(3);
    EXPECT_TRUE(op->failed());
    std::string file = (assets / "Scenes" / "Broken.scene.json").string();
    // Data read from disk is named by its full path, where registered text has a label. The
    // position follows the colon, so the rest of the message is checked separately.
    EXPECT_TRUE(log().Contains(LogLevel::Error, file + ":"));
    EXPECT_TRUE(
        log().Contains(LogLevel::Error, ", object 'Solo': unknown field 'colour' of 'MarkerComponent'"));

    // A name from game data never leaves the Scenes folder.
    write(assets / "Outside.scene.json", R"({"objects": []})");
    // Scenes/../Outside.scene.json is the valid file just written, so simply joining the paths
    // would have found it. The operation has already failed when it is returned, before a frame
    // runs.
    EXPECT_TRUE(SceneManager::LoadAsync("../Outside")->failed());

    // The environment belongs to the whole process, so a later test would otherwise look for its
    // assets in this test's folder. A variable that was not set is removed again, not left as an
    // empty one.
    if (before)
        setenv("GAME_ASSETS_DIR", saved.c_str(), 1);
    else
        unsetenv("GAME_ASSETS_DIR");
}

// The game's own scene files load (they are placeholders other work fills in).
TEST_F(SceneFileTest, TheGamesScenesLoad) {
    // The scenes load one after another into the same world, so each also has to take over from
    // the one before it.
    for (const char* name : {"SplashScene", "MainMenu", "LoadingScene", "Game", "Arena"}) {
        SCOPED_TRACE(name);
        AsyncOperationPtr op = SceneManager::LoadAsync(name);
        Frames(3);
        EXPECT_TRUE(op->isDone);
        EXPECT_FALSE(op->failed());
        EXPECT_EQ(SceneManager::ActiveSceneName(), name);
    }
}

}  // namespace

// Syntax errors and data errors name the line and column of the place in the file.
TEST_F(SceneFileTest, ErrorsGiveTheLineAndColumn) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Lines and columns count from 1. In the third case the last line has three spaces, "tag" and
    // its colon fill columns 4 to 9, and the 5 stands at column 11. Data errors point at the
    // value, even when the key is what is wrong: for 'colour' that is the 1 at column 38. Syntax
    // errors point at the character that could not be accepted, such as the closing brace at 2:16.
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         "(registered text):2:16: not valid JSON: expected a key after ',' (no comma before '}')"},
        {"{\"objects\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}]}",
         "(registered text):3:3: not valid JSON: expected ',' or ']' after an element"},
        {"{\"objects\": [\n  {\"name\": \"A\",\n   \"tag\": 5}]}",
         "(registered text):3:11, object 'A': 'tag' must be a string"},
        {"{\"objects\": [{\"name\": \"A\", \"colour\": 1}]}",
         "(registered text):1:38, object 'A': unknown key 'colour' in object entry"},
        {"{\"objects\": [{\"name\": \"A\", \"components\": [\n"
         "  {\"type\": \"ProbeComponent\", \"fields\": {\"flag\": 1}}]}]}",
         "(registered text):2:49, object 'A': field 'ProbeComponent.flag'"},
        {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"ProbeComponen\"}]}]}",
         "unknown component type 'ProbeComponen'; did you mean 'ProbeComponent'?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scenes.Json("Bad", c.text);
        log().Clear();
        AsyncOperationPtr op = SceneManager::LoadAsync("Bad");
        Frames(3);
        EXPECT_TRUE(op->failed());
        // Only part of the message is compared, so the last case can check the suggested type name
        // without giving a position.
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.says)) << testing::PrintToString(log().Messages());
    }
}
