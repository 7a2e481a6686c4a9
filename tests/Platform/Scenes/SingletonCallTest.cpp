// Event calls that name a singleton type: they reach the live `Instance` when raised, also one
// that another scene created and kept alive, and are skipped with a warning without one. Bad
// singleton data fails the load with a clear error.
#include "Platform/Core/World.h"
#include "Platform/UI/Button.h"
#include "SceneTestTypes.h"
#include "Support/SceneHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using namespace scenetest;
using testing_support::LoadFirstScene;

namespace {

class SingletonCallTest : public testing_support::TestWorld {
protected:
    testing_support::SceneSources scenes;
};

TEST_F(SingletonCallTest, AButtonReachesAManagerThatAnotherSceneKeptAlive) {
    scenes.Json("Boot", R"({"objects": [{"name": "Manager", "components": [{"type": "ProbeComponent"}]}]})");
    // One click raises two calls on the same manager, one naming its type in short and one in
    // full. The second also passes an argument.
    scenes.Json("Menu", R"({"objects": [{"name": "NewGame", "components": [{"type": "Button", "fields": {
        "onClick": [{"singleton": "ProbeComponent", "method": "Ping"},
                    {"singleton": "scenetest.ProbeComponent", "method": "Hear", "arg": "new game"}]}}]}]})");
    ASSERT_TRUE(LoadFirstScene("Boot"));
    // A raw pointer will do while the manager is kept alive; it is not used again after the
    // manager is destroyed below.
    ProbeComponent* manager = ProbeComponent::Instance.get();
    ASSERT_NE(manager, nullptr);
    // Has to come before the load, which would otherwise destroy the manager along with Boot. A
    // probe does not keep itself alive as the ticker does.
    world().KeepAlive(manager->sceneObject());
    SceneManager::LoadAsync("Menu");
    Frames(4);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Menu");

    ASSERT_TRUE(Click("NewGame"));
    Frames(1);
    EXPECT_EQ(manager->pings, 1);
    EXPECT_EQ(manager->heard, "new game");

    // Once the manager is gone, the calls are skipped with one warning each.
    world().DestroyImmediate(manager->sceneObject());
    log().Clear();
    ASSERT_TRUE(Click("NewGame"));
    Frames(1);
    // The full text matches the Ping call alone; the shorter one on the next line matches the Ping
    // and the Hear call, hence 2.
    EXPECT_EQ(log().Count("Event call scenetest.ProbeComponent.Ping skipped: no live instance."), 1);
    EXPECT_EQ(log().Count("skipped: no live instance."), 2);
}

TEST_F(SingletonCallTest, BadSingletonDataFailsTheLoadNamingTheCall) {
    // The scene that must still be active after each failed load.
    scenes.Json("Keep", testing_support::SceneWithRoots({"Keep"}));
    ASSERT_TRUE(LoadFirstScene("Keep"));
    // In order: a type that does not exist, a type without a static Instance, a method the type
    // lacks, a "component" beside a singleton, and a target beside a singleton.
    struct Case {
        const char* call;
        const char* problem;
    } cases[] = {
        {R"({"singleton": "NoSuchManager", "method": "Ping"})", "unknown singleton type 'NoSuchManager'"},
        {R"({"singleton": "MarkerComponent", "method": "Ping"})",
         "type 'MarkerComponent' has no static Instance"},
        {R"({"singleton": "ProbeComponent", "method": "Vanish"})",
         "no public method Vanish() on ProbeComponent"},
        {R"({"singleton": "ProbeComponent", "component": "ProbeComponent", "method": "Ping"})",
         "a singleton call takes no \"component\""},
        {R"({"singleton": "ProbeComponent", "target": "Button", "method": "Ping"})",
         "a call needs exactly one of \"target\" and \"singleton\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The object is itself called "Button", so the target in the last case does exist and the
        // pairing alone is at fault. The call is the only one in the list, which gives the index
        // in 'Button.onClick[0]'.
        scenes.Json("Bad", std::string(R"({"objects": [{"name": "Button", "components": [{"type": "Button",
            "fields": {"onClick": [)") +
                               c.call + "]}}]}]}");
        log().Clear();
        // The scene name is known here, so the test gives the load frames to run before it looks
        // for the failure.
        AsyncOperationPtr op = SceneManager::LoadAsync("Bad");
        Frames(3);
        EXPECT_TRUE(op->failed());
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Keep");
        EXPECT_TRUE(log().Contains(LogLevel::Error,
                                   "object 'Button': field 'Button.onClick[0]': " + std::string(c.problem)))
            << testing::PrintToString(log().Messages());
    }
}

}  // namespace
