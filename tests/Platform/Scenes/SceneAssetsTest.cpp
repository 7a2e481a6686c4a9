// Assets in scene data: named assets (clips here) given by name, and resource files read into
// dormant templates with the template checks.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Resources/Resources.h"
#include "Support/MediaHelpers.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::LoadFirstScene;
using testing_support::Record;
using testing_support::SceneSources;
using testing_support::TempAssetsFolder;

namespace {

// Test component with one field for each kind of data used here: a single shared asset, a list of
// them, a plain integer and a reference to a component of its own type. Awake writes to the Record
// list, so a test can tell a woken copy from a dormant template by what that list holds.
class ClipHolder : public Behaviour {
    PLATFORM_OBJECT(ClipHolder, Behaviour)
public:
    std::shared_ptr<AudioClip> clip;
    std::vector<std::shared_ptr<AudioClip>> clips;
    int count = 0;
    Ref<ClipHolder> self;

protected:
    void Awake() override { Record().push_back("Awake " + name()); }
};
// These strings are both the keys the JSON uses and the names the errors quote, as in
// 'ClipHolder.clips[1]', so renaming one breaks the data and the expected messages together.
void ClipHolder::Reflect(TypeBuilder<ClipHolder>& b) {
    b.Field("clip", &ClipHolder::clip)
        .Field("clips", &ClipHolder::clips)
        .Field("count", &ClipHolder::count)
        .Field("self", &ClipHolder::self);
}
PLATFORM_REGISTER_TYPE(ClipHolder, "scenetest.ClipHolder")

class SceneAssetsTest : public testing_support::TestWorld {
protected:
    // The clip has to be registered before a test loads data, because the data knows it only by
    // its name. Record() is reached through a free function and is not a member of the fixture, so
    // it is emptied here to keep entries from an earlier test out of this one.
    SceneAssetsTest() {
        beep = AudioClip::Create("SceneAssets.Beep", 8000, {std::vector<float>(80, 0.5f)});
        AudioClip::Register(beep);
        Record().clear();
    }
    SceneSources scenes;
    // Held so that tests can compare pointers: a loaded field must share this very clip, not hold
    // an equal one.
    std::shared_ptr<AudioClip> beep;
};

TEST_F(SceneAssetsTest, NamedAssetsAreSetByNameInFieldsListsAndTemplates) {
    scenes.Template("Props/Bell", R"({"name": "Bell", "components": [
        {"type": "ClipHolder", "fields": {"clip": "SceneAssets.Beep"}}]})");
    scenes.Json("Hall", R"({"objects": [
        {"name": "Speaker", "components": [
            {"type": "AudioSource", "fields": {"clip": "SceneAssets.Beep", "playOnAwake": false}},
            {"type": "ClipHolder", "fields": {"clips": ["SceneAssets.Beep", null, "SceneAssets.Beep"]}}]},
        {"template": "Props/Bell"},
        {"name": "Quiet", "components": [{"type": "ClipHolder", "fields": {"clip": ""}}]}]})");
    ASSERT_TRUE(LoadFirstScene("Hall"));
    EXPECT_TRUE(log().entries().empty()) << testing::PrintToString(log().Messages());

    SceneObject* speaker = world().FindByPath("Speaker");
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->GetComponent<AudioSource>()->clip, beep);
    // The data lists three entries, but the null is skipped, so two pointers remain. The repeated
    // name is not merged into one.
    EXPECT_EQ(speaker->GetComponent<ClipHolder>()->clips,
              (std::vector<std::shared_ptr<AudioClip>>{beep, beep}));
    EXPECT_EQ(world().FindByPath("Bell")->GetComponent<ClipHolder>()->clip, beep);
    EXPECT_EQ(world().FindByPath("Quiet")->GetComponent<ClipHolder>()->clip, nullptr);
}

TEST_F(SceneAssetsTest, AnAssetNameThatFindsNothingFailsTheLoadNamingFileObjectAndField) {
    scenes.Json("Keep", R"({"objects": [{"name": "Keep"}]})");
    ASSERT_TRUE(LoadFirstScene("Keep"));
    struct Case {
        // A whole component entry with its type, not just the fields object; the loop pastes it
        // into a components array.
        const char* fields;
        const char* field;    // the field named in the error
        const char* problem;  // what the error says about it
    };
    // List positions in errors count from 0: in the second case "SceneAssets.Beep" at 0 is found
    // and "SceneAssets.Missing" at 1 is not, which gives 'clips[1]'.
    const std::vector<Case> cases = {
        {R"({"type": "AudioSource", "fields": {"clip": "SceneAssets.Missing"}})", "field 'AudioSource.clip'",
         "no AudioClip named 'SceneAssets.Missing'"},
        {R"({"type": "ClipHolder", "fields": {"clips": ["SceneAssets.Beep", "SceneAssets.Missing"]}})",
         "field 'ClipHolder.clips[1]'", "no AudioClip named 'SceneAssets.Missing'"},
        {R"({"type": "ClipHolder", "fields": {"clip": 3}})", "field 'ClipHolder.clip'",
         "expected a name or an object of AudioClip fields, got an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The bad component sits on a child, so the error has to give the path 'Room/Speaker' and
        // not just the object's own name.
        scenes.Json(
            "Bad",
            std::string(R"({"objects": [{"name": "Room", "children": [{"name": "Speaker", "components": [)") +
                c.fields + "]}]}]}");
        // The scene part of the error is the same in each case, so a message left from the
        // previous pass would satisfy that check.
        log().Clear();
        AsyncOperationPtr op = SceneManager::LoadAsync("Bad");
        Frames(3);
        EXPECT_TRUE(op->failed());
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Keep");
        EXPECT_TRUE(log().Contains(
            LogLevel::Error,
            "Scene 'Bad' failed to load: Scene data error in scene 'Bad' (registered text):1:"));
        EXPECT_TRUE(log().Contains(LogLevel::Error,
                                   std::string(", object 'Room/Speaker': ") + c.field + ": " + c.problem))
            << testing::PrintToString(log().Messages());
    }
}

TEST_F(SceneAssetsTest, ResourceFilesLoadAsDormantTemplatesThatInstantiateAndWake) {
    TempAssetsFolder assets;
    assets.Write("Templates/Props/Stone.json", R"({"name": "Stone", "tag": "Prop",
        "components": [{"type": "ClipHolder", "fields": {"clip": "SceneAssets.Beep", "self": {"ref": "."}}}]})");
    // The entry starts from Props/Stone and overrides it: the name becomes Rocks, the tag and
    // component stay, and Pebble is added. Paths in refs start at the file's root object, so
    // "Pebble" is a child of Rocks and "." is the root itself.
    assets.Write("Resources/Scenery/Rocks.json", R"({"template": "Props/Stone", "name": "Rocks",
        "position": [1, 2, 3], "children": [{"name": "Pebble", "components": [
            {"type": "ClipHolder", "fields": {"count": 4, "self": {"ref": "Pebble"}, "clips": ["SceneAssets.Beep"]}}]}]})");

    SceneObject* rocks = Resources::Load("Scenery/Rocks");
    ASSERT_NE(rocks, nullptr) << testing::PrintToString(log().Messages());
    EXPECT_TRUE(log().entries().empty());
    // A second load hands back the same object, so callers share one template.
    EXPECT_EQ(Resources::Load("Scenery/Rocks"), rocks);
    EXPECT_EQ(rocks->name(), "Rocks");
    EXPECT_EQ(rocks->tag(), "Prop");
    auto* holder = rocks->GetComponent<ClipHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->isAwake());
    EXPECT_EQ(holder->clip, beep);
    EXPECT_EQ(holder->self.get(), holder);
    // A dormant template must stay out of path lookups and type queries, or code that searches the
    // world would find it beside the real objects.
    EXPECT_EQ(world().FindByPath("Rocks"), nullptr);
    EXPECT_TRUE(world().FindObjectsByType<ClipHolder>(true).empty());
    Frames(2);
    EXPECT_TRUE(Record().empty());

    SceneObject* copy = world().Instantiate(*rocks);
    // Both objects have woken by the time Instantiate returns, the parent before its child.
    EXPECT_EQ(Record(), (std::vector<std::string>{"Awake Rocks", "Awake Pebble"}));
    EXPECT_EQ(world().FindByPath("Rocks"), copy);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    auto* copyHolder = copy->GetComponent<ClipHolder>();
    // The reference is moved over to the copy. Copied as it was, it would still point at the
    // component of the dormant template.
    EXPECT_EQ(copyHolder->self.get(), copyHolder);
    EXPECT_EQ(copyHolder->clip, beep);
    auto* pebble = world().FindByPath("Rocks/Pebble")->GetComponent<ClipHolder>();
    EXPECT_EQ(pebble->count, 4);
    EXPECT_EQ(pebble->self.get(), pebble);
    EXPECT_EQ(pebble->clips, std::vector<std::shared_ptr<AudioClip>>{beep});
}

TEST_F(SceneAssetsTest, BadResourceFilesLogAnErrorNamingTheFileAndGiveNull) {
    TempAssetsFolder assets;
    struct Case {
        const char* path;
        const char* text;
        const char* detail;  // after the file in the error
    };
    // An entry that gives no name is reported as 'Object'. In the Ref case the path is looked up
    // below the root, so "Rocks" means a child of that name and finds nothing, although the root
    // itself is called Rocks.
    const std::vector<Case> cases = {
        {"Scenery/Field", R"({"name": "Rocks", "children": [{"name": "Pebble", "components": [
             {"type": "ClipHolder", "fields": {"count": "four"}}]}]})",
         ", object 'Rocks/Pebble': field 'ClipHolder.count': expected an integer"},
        {"Scenery/Clip",
         R"({"name": "Rocks", "components": [{"type": "ClipHolder", "fields": {"clip": "SceneAssets.Gone"}}]})",
         ", object 'Rocks': field 'ClipHolder.clip': no AudioClip named 'SceneAssets.Gone'"},
        {"Scenery/Type", R"({"name": "Rocks", "components": [{"type": "NoSuchType"}]})",
         ", object 'Rocks': unknown component type 'NoSuchType'"},
        {"Scenery/Template", R"({"template": "Props/Missing"})",
         ", object 'Object': template 'Props/Missing' not found"},
        {"Scenery/Ref",
         R"({"name": "Rocks", "components": [{"type": "ClipHolder", "fields": {"self": {"ref": "Rocks"}}}]})",
         ", object 'Rocks': field 'ClipHolder.self': no object at 'Rocks'"},
        {"Scenery/Json", R"({"name": "Rocks",)", ": not valid JSON"},
        {"Scenery/Array", "[]", ", object 'Object': an object entry must be a JSON object"},
    };
    const size_t live = Object::LiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        assets.Write(std::string("Resources/") + c.path + ".json", c.text);
        log().Clear();
        EXPECT_EQ(Resources::Load(c.path), nullptr);
        // The message is checked in two parts, because the position in the file stands between the
        // file name and the detail.
        std::string expected = std::string("Resources: cannot load \"") + c.path +
                               "\": Scene data error in " + Resources::FilePath(c.path) + ":";
        EXPECT_TRUE(log().Contains(LogLevel::Error, expected)) << testing::PrintToString(log().Messages());
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.detail)) << testing::PrintToString(log().Messages());
    }
    // Nothing half-built is left behind, in a scene or among the templates.
    EXPECT_EQ(Object::LiveCount(), live);
    // Components built before the error was met must not have woken either.
    EXPECT_TRUE(Record().empty());
}

}  // namespace
