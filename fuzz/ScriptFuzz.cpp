// The runner's script interpreter on any bytes, as a --script file over the game's own scenes
// (the splash scene first, as the game boots), at most 300 frames. A run ends with exit code 0 or
// 1, never another; a failed run says where ("<file>:<line>: ...") on the error stream; a run that
// passed counts no failed expectation.
//
// The game is booted once per process and every input runs on that world, which is brought back
// to a boot's state in between: every object goes (kept-alive managers too, so the splash scene's
// make themselves the instances again), the data folder and the preferences are emptied, the
// dialogue package returns to its initial values, the random stream to its seed, the app, audio,
// display, selection and physics query states to a new world's, and the first scene is loaded
// again. A scene load still queued cannot be taken back, so after an input that leaves one the
// world is booted anew. What a run leaves in the engine beyond that (the clock and its frame count
// among it) carries over; an input whose finding does not come back when run alone depends on the
// inputs before it.
//
// libFuzzer's search for leaks is off for this target (`-detect_leaks=0` is added to the command
// line): it suspects a leak whenever an input ends with more blocks allocated than it began with,
// which the world kept between inputs makes true at random, and each suspicion costs a second run
// and a scan of the whole heap. Leaks on these paths are the address sanitizer's tests' to find.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Platform/App/AppService.h"
#include "Platform/Audio/AudioService.h"
#include "Platform/Core/Ref.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Quality/DeviceProfiles.h"
#include "Platform/Quality/DisplayService.h"
#include "Platform/Random/Random.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ScriptInterpreter.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/UI/EventSystem.h"

using namespace platform;

namespace {

constexpr const char* kScriptName = "fuzz-script.txt";

struct Session {
    std::ostringstream out, err;
    GameRunner runner;

    static RunnerOptions Options() {
        RunnerOptions options;
        options.dataDir = fuzz::PrivateDataFolder();
        options.scriptFile = kScriptName;
        options.frames = 300;
        options.console = false;
        return options;
    }
    Session() : runner(Options(), out, err) { Boot(); }

    void ClearData() {
        fuzz::ClearFolder(fuzz::PrivateDataFolder());
        Preferences::DeleteAll();
        Random::InitState(Random::kDefaultSeed);
        Random::SetScript({});
        Cursor::Reset();
    }
    void Boot() {
        runner.Shutdown();
        ClearData();
        fuzz::Require(runner.Boot(), "the game did not boot");
    }

    // Back to the state of a boot, on the same world where it can be.
    void Reset() {
        GameRunner::ClearStop();
        World* world = runner.world();
        if (!world || world->Service<SceneManager>().pendingLoads() > 0) return Boot();
        std::vector<Ref<SceneObject>> roots;
        for (Scene* scene : world->loadedScenes())
            for (SceneObject* root : scene->roots()) roots.emplace_back(root);
        for (SceneObject* root : world->persistentScene()->roots()) roots.emplace_back(root);
        for (const Ref<SceneObject>& root : roots)
            if (root) world->DestroyImmediate(root.get());
        // Teardown code may have asked for a load: only a new boot forgets it.
        if (world->Service<SceneManager>().pendingLoads() > 0) return Boot();
        world->Service<AppService>().state() = {};
        world->Service<AudioService>().SetListenerPaused(false);
        world->Service<DisplayService>().ResetFromProfile(DeviceProfiles::Current());
        world->Service<EventSystem>().SetSelectedObject(nullptr);
        world->Service<PhysicsWorld>().SetQueriesHitTriggers(true);
        world->SetTimeScale(1.0f);
        world->Service<SceneManager>().SetPriority(LoadPriority::Normal);
        world->Service<SceneManager>().SetLoadFrames(0);
        dialogue::DialogueSystem& dialogue = world->Service<dialogue::DialogueSystem>();
        dialogue.StopConversation();
        dialogue.ResetDatabase(dialogue::DatabaseResetOptions::RevertToDefault);
        ClearData();
        fuzz::Require(!world->Service<SceneManager>().LoadNow(runner.options().scene)->failed(),
                      "the first scene did not load again");
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static char noLeaks[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, noLeaks);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static Session session;
    session.out.str({});
    session.err.str({});
    session.runner.BeginRun();
    session.Reset();
    const int code = ScriptInterpreter(session.runner).RunScript(fuzz::AsText(data, size), kScriptName);
    fuzz::Require(code == 0 || code == 1, "a script run ended with an exit code other than 0 or 1");
    if (code == 0)
        fuzz::Require(session.runner.expectationsFailed() == 0, "a run passed with a failed expectation");
    else
        fuzz::Require(session.err.str().find(std::string(kScriptName) + ":") != std::string::npos,
                      "a failed run did not say where");
    return 0;
}
