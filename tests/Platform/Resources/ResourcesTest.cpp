// Loading resources by path, unloading unused assets (awaitable) and the collection hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Platform/Core/World.h"
#include "Platform/Resources/GarbageCollector.h"
#include "Platform/Resources/Resources.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::Record;

namespace {

// Tests loading resources by path, where a registered builder or an installed file loader makes a
// template that is then kept for the life of the world. The fixture's builder counts its runs,
// which tells a kept template from a rebuilt one. Cleaner runs a routine that awaits an unload of
// unused assets and then calls the collection hooks, and it records the frame numbers before and
// after the wait.
class Cleaner : public Behaviour {
    PLATFORM_OBJECT(Cleaner, Behaviour)
public:
    // Runs up to the co_await as soon as it is started; the rest follows when the operation
    // completes in the next frame. The two Collect calls and the one wait are what the test
    // counts.
    Routine CleanUp() {
        Record().push_back("request@" + std::to_string(Time::frameCount()));
        co_await Resources::UnloadUnusedAssets();
        Record().push_back("done@" + std::to_string(Time::frameCount()));
        GarbageCollector::Collect();
        GarbageCollector::WaitForPendingFinalizers();
        GarbageCollector::Collect();
    }
};
void Cleaner::Reflect(TypeBuilder<Cleaner>&) {}
PLATFORM_REGISTER_TYPE(Cleaner, "Tests.Cleaner")

class ResourcesTest : public testing_support::TestWorld {
protected:
    // The builder captures this, so the destructor has to unregister it before the fixture is
    // gone.
    ResourcesTest() {
        Resources::Register("Scenery/Rock", [this](World& w) {
            ++builds;
            SceneObject* t = w.CreateTemplate("Rock");
            t->transform()->SetPosition(Vector3(1, 2, 3));
            return t;
        });
    }
    ~ResourcesTest() override { Resources::Unregister("Scenery/Rock"); }
    // Goes up once for each template built; a load answered from the kept template leaves it
    // alone.
    int builds = 0;
};

TEST_F(ResourcesTest, UnloadUnusedAssetsIsAwaitableAndCompletesOneFrameLater) {
    Cleaner* c = Spawn<Cleaner>()->GetComponent<Cleaner>();
    Frames(2);
    c->StartRoutine(c->CleanUp());
    // The request was already made inside StartRoutine, but the collection hooks sit behind the
    // wait and have not run yet.
    EXPECT_EQ(Resources::unloadUnusedAssetsCount(), 1);
    EXPECT_EQ(GarbageCollector::CollectCount(), 0);
    Frames(1);
    EXPECT_EQ(Record(), (std::vector<std::string>{"request@2", "done@3"}));
    EXPECT_EQ(GarbageCollector::CollectCount(), 2);
    EXPECT_EQ(GarbageCollector::WaitForPendingFinalizersCount(), 1);

    // Requested inside a frame: done at the start of the next one.
    AsyncOperationPtr op = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(op->isDone);
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    // The counters belong to one run of the world, so a restart brings them back to 0.
    RestartWorld();
    EXPECT_EQ(Resources::unloadUnusedAssetsCount(), 0);
    EXPECT_EQ(GarbageCollector::CollectCount(), 0);
}

TEST_F(ResourcesTest, LoadGivesOneDormantTemplatePerWorldToInstantiate) {
    SceneObject* rock = Resources::Load("Scenery/Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(Resources::Load("Scenery/Rock"), rock);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(world().FindByPath("Rock"), nullptr);  // templates are in no scene

    SceneObject* copy = world().Instantiate(*rock);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    // An unknown path gives null without logging anything, unlike the malformed paths tested
    // further down.
    EXPECT_EQ(Resources::Load("Scenery/Missing"), nullptr);
    EXPECT_TRUE(log().entries().empty());

    // Unloading a resource forgets it; a scene object is not a resource.
    Ref<SceneObject> held = rock;
    // Unloading destroys the template, so the Ref that pointed to it turns empty and the next Load
    // has to build again.
    Resources::UnloadAsset(rock);
    EXPECT_FALSE(held);
    // An instance made from a template is refused with an error and stays active in the scene.
    Resources::UnloadAsset(copy);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "is not a loaded resource"));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_NE(Resources::Load("Scenery/Rock"), nullptr);
    EXPECT_EQ(builds, 2);

    // Templates go with their world but the registered builder remains, so the next Load builds a
    // third time.
    RestartWorld();
    EXPECT_NE(Resources::Load("Scenery/Rock"), nullptr);
    EXPECT_EQ(builds, 3);
}

TEST_F(ResourcesTest, PathsThatLeaveTheResourcesFolderAreRefusedBeforeAnyLookup) {
    // A builder really is registered under the bad path. With builds still at 0 at the end, the
    // path check must come before the lookup.
    Resources::Register("../Rock", [this](World& w) {
        ++builds;
        return w.CreateTemplate("Escaped");
    });
    // The explicit length of 6 keeps the zero byte inside the last path. Nine paths give nine log
    // lines, so Load logs a refusal and IsValidPath stays silent.
    for (std::string_view bad : std::initializer_list<std::string_view>{
             "", "/etc/passwd", "../Rock", "Scenery/../../x", "Scenery//Rock", "Scenery/Rock/", "./Rock",
             "Scenery\\Rock", std::string_view("Rock\0x", 6)}) {
        EXPECT_EQ(Resources::Load(bad), nullptr) << bad;
        EXPECT_FALSE(Resources::IsValidPath(bad)) << bad;
    }
    Resources::Unregister("../Rock");
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(log().Count("Resources: refused path"), 9);
    EXPECT_TRUE(Resources::IsValidPath("Scenery/Rock"));
}

TEST_F(ResourcesTest, ResourceFilesGoThroughTheInstalledLoader) {
    namespace fs = std::filesystem;
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer only tells whether the variable was set.
    const char* before = std::getenv("GAME_ASSETS_DIR");
    std::string saved = before ? before : "";
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path assets = fs::temp_directory_path() / ("res-test-" + std::to_string(::getpid()));
    fs::create_directories(assets / "Resources" / "Props");
    std::ofstream(assets / "Resources" / "Props" / "Crate.json") << R"({"name": "Crate"})";
    ::setenv("GAME_ASSETS_DIR", assets.c_str(), 1);
    EXPECT_EQ(Resources::FilePath("Props/Crate"), (assets / "Resources" / "Props" / "Crate.json").string());

    // No loader: the file cannot be read into a template.
    Resources::Loader previous = Resources::SetLoader(nullptr);
    EXPECT_EQ(Resources::Load("Props/Crate"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "no template loader"));

    std::vector<std::string> seen;
    // The loader holds a reference to seen, so the previous loader must be put back before this
    // test returns.
    Resources::SetLoader([&](World& w, std::string_view text, std::string_view path) -> SceneObject* {
        seen.push_back(std::string(path) + "=" + std::string(text));
        return text.find("Crate") != std::string_view::npos ? w.CreateTemplate("Crate") : nullptr;
    });
    SceneObject* crate = Resources::Load("Props/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->name(), "Crate");
    // The second Load is answered from the kept template, so seen still has its single entry.
    EXPECT_EQ(Resources::Load("Props/Crate"), crate);
    EXPECT_EQ(seen, std::vector<std::string>{R"(Props/Crate={"name": "Crate"})"});
    EXPECT_EQ(Resources::Load("Props/Barrel"), nullptr);  // no file: the loader is not asked
    EXPECT_EQ(seen.size(), 1u);

    Resources::SetLoader(previous);
    if (before)
        ::setenv("GAME_ASSETS_DIR", saved.c_str(), 1);
    else
        ::unsetenv("GAME_ASSETS_DIR");
    fs::remove_all(assets);
}

}  // namespace
