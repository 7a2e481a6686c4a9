// The runner on any bytes as a --script file (header and commands) over the game's own scenes (the
// splash scene first, as the game boots, unless the header names another), at most 300 frames. The
// run ends with exit code 0 or 1, never another; a failed run says where ("<file>:<line>: ...") on
// the error stream; a run that passed counts no failed expectation.
//
// Every input is a whole run of its own runner on a fresh, empty data folder, but the runners share
// one world (`GameRunner::WorldKeeper`): the orderly quit of a run clears it instead of tearing it
// down, and the next run's boot loads its first scene into it. Clearing takes every object (the
// kept-alive managers too, so the first scene's make themselves the instances again) and brings the
// app, audio, display, selection, input, physics query, scene loading and dialogue states back to
// a new world's; the preferences, the random stream, the cursor and the device profile start again
// before each run. A scene load still queued cannot be taken back, so a run that leaves one gets a
// new world. What a run leaves beyond that (the clock and its frame count among it) carries over:
// an input whose finding does not come back when run alone depends on the inputs before it.
//
// libFuzzer's search for leaks is off for this target (`-detect_leaks=0` is added to the command
// line): it suspects a leak whenever an input ends with more blocks allocated than it began with,
// which the kept world makes true at random, and each suspicion costs a second run and a scan of
// the whole heap. Leaks on these paths are the address sanitizer's tests' to find.
#include <fstream>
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
#include "Platform/Input/InputService.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Quality/DeviceProfiles.h"
#include "Platform/Quality/DisplayService.h"
#include "Platform/Random/Random.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/UI/EventSystem.h"

using namespace platform;

namespace {

// Takes every object of `world` and brings its services back to a new world's state; false when a
// scene load is queued (nothing takes one back).
bool ClearWorld(World& world) {
    SceneManager& scenes = world.Service<SceneManager>();
    if (scenes.pendingLoads() > 0) return false;
    std::vector<Ref<SceneObject>> roots;
    for (Scene* scene : world.loadedScenes())
        for (SceneObject* root : scene->roots()) roots.emplace_back(root);
    for (SceneObject* root : world.persistentScene()->roots()) roots.emplace_back(root);
    for (const Ref<SceneObject>& root : roots)
        if (root) world.DestroyImmediate(root.get());
    // Teardown code may have asked for a load.
    if (scenes.pendingLoads() > 0) return false;
    scenes.SetPriority(LoadPriority::Normal);
    scenes.SetLoadFrames(0);
    world.Service<AppService>().state() = {};
    world.Service<AudioService>().SetListenerPaused(false);
    world.Service<DisplayService>().ResetFromProfile(DeviceProfiles::Current());
    world.Service<EventSystem>().SetSelectedObject(nullptr);
    world.Service<InputService>().SetKeyboardPresent(true);
    world.Service<PhysicsWorld>().SetQueriesHitTriggers(true);
    world.SetTimeScale(1.0f);
    dialogue::DialogueSystem& dialogue = world.Service<dialogue::DialogueSystem>();
    dialogue.StopConversation();
    dialogue.ResetDatabase(dialogue::DatabaseResetOptions::RevertToDefault);
    return true;
}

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
    // Never freed: the world stays until the process ends, past the engine's own statics.
    static GameRunner::WorldKeeper* keeper = new GameRunner::WorldKeeper{ClearWorld, nullptr};
    const std::string& folder = fuzz::PrivateDataFolder();
    fuzz::ClearFolder(folder);
    Random::InitState(Random::kDefaultSeed);
    Random::SetScript({});
    Cursor::Reset();
    DeviceProfiles::Select(DeviceProfiles::kDefaultModel);

    RunnerOptions options;
    options.dataDir = folder;
    options.scriptFile = folder + "/fuzz-script.txt";
    options.frames = 300;
    options.console = false;
    std::ofstream(options.scriptFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ostringstream out, err;
    GameRunner::ClearStop();
    int code;
    {
        GameRunner runner(options, out, err);
        runner.SetWorldKeeper(keeper);
        code = runner.Run();
        fuzz::Require(code == 0 || code == 1, "a script run ended with an exit code other than 0 or 1");
        if (code == 0)
            fuzz::Require(runner.expectationsFailed() == 0, "a run passed with a failed expectation");
    }
    if (code == 1)
        fuzz::Require(err.str().find(options.scriptFile + ":") != std::string::npos,
                      "a failed run did not say where");
    return 0;
}
