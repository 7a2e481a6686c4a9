// The headless runner: command line, scripts (commands, failures with their line number), the
// orderly quit on every ending, restart on the same data folder and interactive input.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/App/Application.h"
#include "Platform/Core/Log.h"
#include "Platform/Input/Input.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ScriptInterpreter.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Time/Time.h"
#include "Support/DataFolder.h"
#include "Support/SceneHelpers.h"

using namespace platform;

namespace {

class RunnerProbe : public Behaviour {
    PLATFORM_OBJECT(RunnerProbe, Behaviour)
public:
    int frames = 0;
    int keyHits = 0;
    int hits = 0;
    float speed = 0;

    void Bump() { ++hits; }
    void SetTimeScale(float s) { Time::SetTimeScale(s); }
    void SetPref(int v) { Preferences::SetInt("RunnerTest", v); }
    void Say(std::string s) { Log::Info("[Probe] {0}", s); }
    void LoadNext() { SceneManager::LoadAsync("RunnerNext"); }
    void Quit() { Application::Quit(); }
    int Twice(int v) { return 2 * v; }

protected:
    void Update() override {
        ++frames;
        if (Input::GetKeyDown(KeyCode::F5)) ++keyHits;
    }
};

void RunnerProbe::Reflect(TypeBuilder<RunnerProbe>& b) {
    b.Field("frames", &RunnerProbe::frames)
        .Field("keyHits", &RunnerProbe::keyHits)
        .Field("hits", &RunnerProbe::hits)
        .Field("speed", &RunnerProbe::speed)
        .Method("Bump", &RunnerProbe::Bump)
        .Method("SetTimeScale", &RunnerProbe::SetTimeScale)
        .Method("SetPref", &RunnerProbe::SetPref)
        .Method("Say", &RunnerProbe::Say)
        .Method("LoadNext", &RunnerProbe::LoadNext)
        .Method("Quit", &RunnerProbe::Quit)
        .Method("Twice", &RunnerProbe::Twice);
}

}  // namespace

PLATFORM_REGISTER_TYPE(RunnerProbe, "runnertest.RunnerProbe")

namespace {

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() {
        Log::SetConsole(false);
        GameRunner::ClearStop();
        scenes.Json("RunnerHome", R"json({"objects": [
            {"name": "Counter", "components": [{"type": "RunnerProbe", "fields": {"speed": 0.6}}]},
            {"name": "Canvas", "children": [{"name": "Play Button", "components": [{"type": "Button", "fields": {
                "onClick": [{"target": "Counter", "component": "RunnerProbe", "method": "Bump"}]}}]}]}]})json");
        scenes.Json("RunnerNext", R"({"objects": [{"name": "Next"}]})");
    }
    ~RunnerTest() override { GameRunner::ClearStop(); }

    RunnerOptions Options() {
        RunnerOptions o;
        o.dataDir = data.path();
        o.scene = "RunnerHome";
        o.console = false;
        return o;
    }
    // Runs `text` as a --script file through the whole runner.
    int RunScript(const std::string& text, RunnerOptions o) {
        o.scriptFile = data.path() + "/test-script.txt";
        std::ofstream(o.scriptFile) << text;
        runner = std::make_unique<GameRunner>(std::move(o), out, err);
        return runner->Run();
    }
    std::string PrefsFile() {
        std::ifstream in(data.path() + "/prefs.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    testing_support::TempDataFolder data;
    testing_support::SceneSources scenes;
    std::ostringstream out, err;
    std::unique_ptr<GameRunner> runner;
};

TEST(RunnerOptionsTest, ParsesTheCommandLine) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(RunnerOptions::Parse({"--data-dir", "/tmp/d", "--frames=10", "--realtime", "--device",
                                      "iPhone14,5", "--quiet", "--scene", "Arena", "--script", "s.txt"},
                                     o, error))
        << error;
    EXPECT_EQ(o.dataDir, std::optional<std::string>("/tmp/d"));
    EXPECT_EQ(o.frames, 10);
    EXPECT_TRUE(o.realtime && o.quiet);
    EXPECT_EQ(o.device, "iPhone14,5");
    EXPECT_EQ(o.scene, "Arena");
    EXPECT_EQ(o.scriptFile, "s.txt");
    ASSERT_TRUE(RunnerOptions::Parse({}, o, error));
    EXPECT_EQ(o.scene, "SplashScene");
    EXPECT_EQ(o.frames, -1);
    EXPECT_FALSE(o.dataDir);

    for (std::vector<std::string_view> bad :
         std::vector<std::vector<std::string_view>>{{"--frames"},
                                                    {"--frames", "-1"},
                                                    {"--frames", "ten"},
                                                    {"--bogus"},
                                                    {"--quiet=yes"},
                                                    {"--scene="},
                                                    {"--script", "a", "--interactive"}}) {
        EXPECT_FALSE(RunnerOptions::Parse(bad, o, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(RunnerTest, ScriptDrivesFramesInputClicksCallsAndExpectations) {
    int code = RunScript(R"(# a comment and a blank line

expect scene RunnerHome
frames 3
expect field Counter RunnerProbe.frames == 3
expect field Counter RunnerProbe.speed == 0.6
expect field Counter SceneObject.activeSelf == true
expect field Counter SceneObject.name == Counter
expect count RunnerProbe == 1
expect count RunnerProbe < 2
key F5
frames 2
expect field Counter RunnerProbe.keyHits == 1
click Canvas/Play Button
frames 1
expect field "Canvas/Play Button" Button.interactable == true
expect field Counter runnertest.RunnerProbe.hits == 1
call Counter RunnerProbe.Say "hello world"
expect log [Probe] hello world
call Counter RunnerProbe.Twice 21
wait 0.5
expect field Counter RunnerProbe.frames == 38
status
call Counter RunnerProbe.LoadNext
frames 2
expect scene RunnerNext
expect count RunnerProbe == 0
quit
expect scene NeverReached
)",
                         Options());
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("Twice -> 42"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("scene=RunnerHome frame=38 time=0.59375 realtime=0.59375 timeScale=1"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(runner->world(), nullptr);  // orderly quit
}

TEST_F(RunnerTest, AFailedLineStopsTheScriptWithItsLineNumber) {
    struct Case {
        const char* line;
        const char* says;
    };
    for (Case c : {Case{"expect scene Elsewhere",
                        "expectation failed: expect scene Elsewhere: the active scene is 'RunnerHome'"},
                   Case{"expect field Counter RunnerProbe.hits > 0",
                        "expectation failed: expect field Counter RunnerProbe.hits > 0: the value is 0"},
                   Case{"expect field Nobody RunnerProbe.hits == 0", "no object at 'Nobody'"},
                   Case{"expect count RunnerProbe != 1", "the count is 1"},
                   Case{"expect log nothing like this", "no log line contains it"},
                   Case{"key NoSuchKey", "unknown key 'NoSuchKey'"},
                   Case{"click Canvas/Missing", "no object at 'Canvas/Missing'"},
                   Case{"call Counter RunnerProbe.Twice many", "does not fit"},
                   Case{"call Counter RunnerProbe.Nope", "no public method Nope"},
                   Case{"dance", "unknown command 'dance'"}, Case{"wait soon", "wait needs a number"}}) {
        SCOPED_TRACE(c.line);
        err.str("");
        int code = RunScript(std::string("frames 1\n\n") + c.line + "\nframes 5\n", Options());
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.str().find(std::string("Script line 3: ")), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(runner->framesRun(), 1);
    }
}

TEST_F(RunnerTest, WaitCountsRealTimeWhileTheGameIsPaused) {
    runner = std::make_unique<GameRunner>(Options(), out, err);
    ASSERT_TRUE(runner->Boot());
    ScriptInterpreter script(*runner);
    std::string message;
    ASSERT_EQ(script.Execute("call Counter RunnerProbe.SetTimeScale 0", message),
              ScriptInterpreter::Outcome::Continue)
        << message;
    ASSERT_EQ(script.Execute("wait 1", message), ScriptInterpreter::Outcome::Continue) << message;
    EXPECT_EQ(runner->world()->time().frameCount, 64);
    EXPECT_EQ(runner->world()->time().time, 0.0);
    ASSERT_EQ(script.Execute("call Counter RunnerProbe.SetTimeScale 0.5", message),
              ScriptInterpreter::Outcome::Continue);
    ASSERT_EQ(script.Execute("wait 1", message), ScriptInterpreter::Outcome::Continue);
    EXPECT_EQ(runner->world()->time().frameCount, 64 + 128);
}

TEST_F(RunnerTest, RestartSavesThePreferencesAndBootsAgainOnTheSameFolder) {
    runner = std::make_unique<GameRunner>(Options(), out, err);
    ASSERT_TRUE(runner->Boot());
    ScriptInterpreter script(*runner);
    std::string message;
    ASSERT_EQ(script.Execute("call Counter RunnerProbe.SetPref 7", message),
              ScriptInterpreter::Outcome::Continue);
    ASSERT_EQ(script.Execute("frames 3", message), ScriptInterpreter::Outcome::Continue);
    Ref<SceneObject> before = runner->world()->FindByPath("Counter");
    ASSERT_EQ(script.Execute("restart", message), ScriptInterpreter::Outcome::Continue) << message;
    EXPECT_NE(PrefsFile().find("RunnerTest"), std::string::npos);
    ASSERT_NE(runner->world(), nullptr);
    EXPECT_FALSE(before);
    EXPECT_EQ(runner->world()->time().frameCount, 0);
    EXPECT_EQ(runner->world()->activeScene()->name(), "RunnerHome");
    EXPECT_EQ(Preferences::GetInt("RunnerTest"), 7);
}

TEST_F(RunnerTest, AppQuitSignalsAndFrameLimitsEndTheRunInOrder) {
    // Application::Quit: the next frame does not run, the preferences are written.
    int code = RunScript(
        "call Counter RunnerProbe.SetPref 3\ncall Counter RunnerProbe.Quit\nframes 100\nexpect scene Never\n",
        Options());
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(runner->framesRun(), 0);
    EXPECT_NE(PrefsFile().find("RunnerTest"), std::string::npos);

    // A stop signal (SIGINT, SIGTERM): ended between frames, exit code 128 + the signal.
    std::filesystem::remove(data.path() + "/prefs.json");
    RunnerOptions o = Options();
    o.frames = 50;
    runner = std::make_unique<GameRunner>(o, out, err);
    GameRunner::RequestStop(SIGTERM);
    EXPECT_EQ(runner->Run(), 128 + SIGTERM);
    EXPECT_EQ(runner->framesRun(), 0);
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/prefs.json"));
    GameRunner::ClearStop();

    // --frames with a script: an upper bound on the frames run.
    o = Options();
    o.frames = 5;
    EXPECT_EQ(RunScript("frames 100\n", o), 0);
    EXPECT_EQ(runner->framesRun(), 5);

    // --frames alone.
    o = Options();
    o.frames = 10;
    runner = std::make_unique<GameRunner>(o, out, err);
    EXPECT_EQ(runner->Run(), 0);
    EXPECT_EQ(runner->framesRun(), 10);
}

TEST_F(RunnerTest, InteractiveInputRunsCommandsWithAStatusLineEach) {
    runner = std::make_unique<GameRunner>(Options(), out, err);
    ASSERT_TRUE(runner->Boot());
    std::istringstream in("frames 2\nexpect scene Nope\n# comment\nstatus\nquit\nframes 5\n");
    EXPECT_EQ(ScriptInterpreter(*runner).RunInteractive(in), 1);
    EXPECT_EQ(runner->framesRun(), 2);
    EXPECT_NE(err.str().find("Script line 2: expectation failed"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(),
              "scene=RunnerHome frame=2 time=0.03125 realtime=0.03125 timeScale=1\n"
              "scene=RunnerHome frame=2 time=0.03125 realtime=0.03125 timeScale=1\n"
              "scene=RunnerHome frame=2 time=0.03125 realtime=0.03125 timeScale=1\n");
}

TEST_F(RunnerTest, WithoutAModeItPlaysTheDemoScriptWhenThereIsOne) {
    namespace fs = std::filesystem;
    fs::path assets = fs::path(data.path()) / "assets";
    const char* before = std::getenv("GAME_ASSETS_DIR");
    std::string saved = before ? before : "";
    setenv("GAME_ASSETS_DIR", assets.c_str(), 1);

    runner = std::make_unique<GameRunner>(Options(), out, err);
    EXPECT_EQ(runner->Run(), 0);
    EXPECT_EQ(runner->framesRun(), GameRunner::kDefaultFrames);

    fs::create_directories(assets / "Demo");
    std::ofstream(assets / "Demo" / "main-road.txt") << "frames 7\nexpect scene RunnerHome\n";
    runner = std::make_unique<GameRunner>(Options(), out, err);
    EXPECT_EQ(runner->Run(), 0) << err.str();
    EXPECT_EQ(runner->framesRun(), 7);

    if (before)
        setenv("GAME_ASSETS_DIR", saved.c_str(), 1);
    else
        unsetenv("GAME_ASSETS_DIR");
}

TEST_F(RunnerTest, AFirstSceneThatDoesNotLoadFailsTheRun) {
    RunnerOptions o = Options();
    o.scene = "NoSuchScene";
    o.frames = 3;
    runner = std::make_unique<GameRunner>(o, out, err);
    EXPECT_EQ(runner->Run(), 1);
    EXPECT_NE(err.str().find("The first scene 'NoSuchScene' did not load."), std::string::npos);
}

}  // namespace
