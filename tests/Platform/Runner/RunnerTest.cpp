// The headless runner: command line, scripts (commands, failures with their line number), the
// orderly quit on every ending, restart on the same data folder and interactive input.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// Drives the headless game runner from its command line to its exit code, with a small scene whose
// RunnerProbe components count frames, keys and calls. Most tests write a script, run it through a
// GameRunner and then check the exit code, the captured output and the number of frames run.
// Others boot the runner themselves and hand single commands to a ScriptInterpreter. The stop flag
// is shared by the whole process, so the fixture clears it before and after each test. The last
// test lets a frame hang and ends the process with signals.
class RunnerProbe : public Behaviour {
    PLATFORM_OBJECT(RunnerProbe, Behaviour)
public:
    int frames = 0;
    // Counts the frames in which F5 went down, so one press adds 1 however many frames follow.
    int keyHits = 0;
    // Counts every frame in which F6 is held.
    int heldFrames = 0;
    int hits = 0;
    float speed = 0;
    Vector3 aim{0, 0, 0};
    Quaternion turn{1, 0, 0, 0};

    void Bump() { ++hits; }
    // The float is cut towards zero before it is added: 2 and 3.9 add 5.
    void AddBoth(int a, float b) { hits += a + static_cast<int>(b); }
    Vector3 Scaled(Vector3 v, float f) { return v * f; }
    void SetTimeScale(float s) { Time::SetTimeScale(s); }
    // Changes the value in memory; the tests look for it in prefs.json after a quit or a restart.
    void SetPref(int v) { Preferences::SetInt("RunnerTest", v); }
    void Say(std::string s) { Log::Info("[Probe] {0}", s); }
    // The load is asynchronous, so a script has to run frames before it can expect the new scene.
    void LoadNext() { SceneManager::LoadAsync("RunnerNext"); }
    void Quit() { Application::Quit(); }
    int Twice(int v) { return 2 * v; }

protected:
    void Update() override {
        ++frames;
        if (Input::GetKeyDown(KeyCode::F5)) ++keyHits;
        if (Input::GetKey(KeyCode::F6)) ++heldFrames;
    }
};

// Scripts and scene data reach the members by the names given here, and the match is
// case-sensitive: "bump" does not find "Bump".
void RunnerProbe::Reflect(TypeBuilder<RunnerProbe>& b) {
    b.Field("frames", &RunnerProbe::frames)
        .Field("keyHits", &RunnerProbe::keyHits)
        .Field("heldFrames", &RunnerProbe::heldFrames)
        .Field("hits", &RunnerProbe::hits)
        .Field("speed", &RunnerProbe::speed)
        .Field("aim", &RunnerProbe::aim)
        .Field("turn", &RunnerProbe::turn)
        .Method("AddBoth", &RunnerProbe::AddBoth)
        .Method("Scaled", &RunnerProbe::Scaled)
        .Method("Bump", &RunnerProbe::Bump)
        .Method("SetTimeScale", &RunnerProbe::SetTimeScale)
        .Method("SetPref", &RunnerProbe::SetPref)
        .Method("Say", &RunnerProbe::Say)
        .Method("LoadNext", &RunnerProbe::LoadNext)
        .Method("Quit", &RunnerProbe::Quit)
        .Method("Twice", &RunnerProbe::Twice);
}

}  // namespace

// Scripts may use the short name RunnerProbe or this full name; the first script test uses both.
PLATFORM_REGISTER_TYPE(RunnerProbe, "runnertest.RunnerProbe")

namespace {

class RunnerTest : public ::testing::Test {
protected:
    // A stop request left over from an earlier test would end the next run before its first frame.
    RunnerTest() {
        Log::SetConsole(false);
        GameRunner::ClearStop();
        // The scene has three probes: Counter and two objects both named Grunt, whose speeds 1 and
        // 2 tell them apart. The button's onClick calls Bump on Counter, so a click can be seen in
        // hits.
        scenes.Json("RunnerHome", R"json({"objects": [
            {"name": "Counter", "components": [{"type": "RunnerProbe", "fields": {"speed": 0.6}}]},
            {"name": "Canvas", "children": [{"name": "Play Button", "components": [{"type": "Button", "fields": {
                "onClick": [{"target": "Counter", "component": "RunnerProbe", "method": "Bump"}]}}]}]},
            {"name": "Pack", "children": [
                {"name": "Grunt", "components": [{"type": "RunnerProbe", "fields": {"speed": 1}}]},
                {"name": "Grunt", "components": [{"type": "RunnerProbe", "fields": {"speed": 2}}]}]}]})json");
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
        // The temporary stream is closed at the end of its statement, so the script is completely
        // on disk before the runner opens it. The runner is kept in a member because tests look at
        // its world and frame count after Run has returned.
        o.scriptFile = data.path() + "/test-script.txt";
        std::ofstream(o.scriptFile) << text;
        runner = std::make_unique<GameRunner>(std::move(o), out, err);
        return runner->Run();
    }
    // Gives an empty string when the file does not exist, so a search in it simply finds nothing.
    std::string PrefsFile() {
        std::ifstream in(data.path() + "/prefs.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Members are destroyed in reverse order: the runner goes first, while the streams it writes
    // to and the data folder still exist.
    testing_support::TempDataFolder data;
    testing_support::SceneSources scenes;
    std::ostringstream out, err;
    std::unique_ptr<GameRunner> runner;
};

TEST(RunnerOptionsTest, ParsesTheCommandLine) {
    // Covers both ways of giving a value, as the next argument and after an equals sign.
    Result<RunnerOptions> parsed =
        RunnerOptions::Parse({"--data-dir", "/tmp/d", "--frames=10", "--realtime", "--device", "iPhone14,5",
                              "--quiet", "--scene", "Arena", "--script", "s.txt"});
    ASSERT_TRUE(parsed) << parsed.error().ToString();
    RunnerOptions o = *parsed;
    EXPECT_EQ(o.dataDir, std::optional<std::string>("/tmp/d"));
    EXPECT_EQ(o.frames, 10);
    EXPECT_TRUE(o.realtime && o.quiet);
    EXPECT_EQ(o.device, "iPhone14,5");
    EXPECT_EQ(o.scene, "Arena");
    EXPECT_EQ(o.scriptFile, "s.txt");
    parsed = RunnerOptions::Parse({});
    ASSERT_TRUE(parsed);
    o = *parsed;
    EXPECT_EQ(o.scene, "SplashScene");
    // Without --frames the count reads -1, and the same number is refused when it is given on the
    // command line.
    EXPECT_EQ(o.frames, -1);
    EXPECT_FALSE(o.dataDir);

    // In order: a missing value, a negative count, a word for a number, an unknown option, a value
    // on a plain switch, an empty value, and two pairs of options that exclude each other.
    for (std::vector<std::string_view> bad :
         std::vector<std::vector<std::string_view>>{{"--frames"},
                                                    {"--frames", "-1"},
                                                    {"--frames", "ten"},
                                                    {"--bogus"},
                                                    {"--quiet=yes"},
                                                    {"--scene="},
                                                    {"--script", "a", "--interactive"},
                                                    {"--data-dir", "d", "--fresh-data"}}) {
        parsed = RunnerOptions::Parse(bad);
        ASSERT_FALSE(parsed) << bad[0];
        EXPECT_FALSE(parsed.error().message.empty());
    }
    parsed = RunnerOptions::Parse({"--scnee", "Arena"});
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().ToString(), "unknown option '--scnee'; did you mean '--scene'?");
}

TEST_F(RunnerTest, ScriptDrivesFramesInputClicksCallsAndExpectations) {
    // Frames are 1/64 s long. The script runs 3 + 2 + 1 = 6 frames, then "wait 0.5" adds 32, which
    // gives the expected 38, and 38 / 64 = 0.59375 is the time in the status line. After "quit"
    // the last expectation is not run, otherwise the exit code would not be 0.
    int code = RunScript(R"(# a comment and a blank line

expect scene RunnerHome
frames 3
expect field Counter RunnerProbe.frames == 3
expect field Counter RunnerProbe.speed == 0.6
expect field Counter SceneObject.activeSelf == true
expect field Counter SceneObject.name == Counter
expect count RunnerProbe == 3
expect count RunnerProbe < 4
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

TEST_F(RunnerTest, KeyDownHoldsAKeyOverFramesUntilKeyUp) {
    int code = RunScript(R"(key down F6
frames 5
expect field Counter RunnerProbe.heldFrames == 5
key F5
frames 2
expect field Counter RunnerProbe.heldFrames == 7
key up F6
frames 3
expect field Counter RunnerProbe.heldFrames == 7
key down F6
key up F6
frames 2
expect field Counter RunnerProbe.heldFrames == 7
key down Nope
)",
                         Options());
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find(":14: unknown key 'Nope'"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("4 held, 0 failed"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, AFailedLineStopsTheScriptWithItsLineNumber) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Each line fails in its own way: a false expectation, an object, key, method or command that
    // does not exist, or an argument that cannot be converted.
    for (Case c :
         {Case{"expect scene Elsewhere",
               "expectation failed: expect scene Elsewhere: the active scene is 'RunnerHome'"},
          Case{"expect field Counter RunnerProbe.hits > 0",
               "expectation failed: expect field Counter RunnerProbe.hits > 0: the value is 0"},
          Case{"expect field Nobody RunnerProbe.hits == 0", "no object at 'Nobody'"},
          Case{"expect count RunnerProbe != 3", "the count is 3"},
          Case{"expect log nothing like this", "no log line contains it"},
          Case{"key NoSuchKey", "unknown key 'NoSuchKey'"},
          Case{"click Canvas/Missing", "no object at 'Canvas/Missing'"},
          Case{"call Counter RunnerProbe.Twice many", "argument 1 of Twice: 'many' is not a whole number"},
          Case{"call Counter RunnerProbe.Nope", "no public method 'Nope'"},
          Case{"dance", "unknown command 'dance'"}, Case{"wait soon", "wait needs a number"}}) {
        SCOPED_TRACE(c.line);
        // Emptied in each round, since err collects the output of every run and an old message
        // could match.
        err.str("");
        int code = RunScript(std::string("frames 1\n\n") + c.line + "\nframes 5\n", Options());
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.str().find(data.path() + "/test-script.txt:3: "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(runner->framesRun(), 1);
    }
}

TEST_F(RunnerTest, WaitCountsRealTimeWhileTheGameIsPaused) {
    runner = std::make_unique<GameRunner>(Options(), out, err);
    // Boot starts the game without running a script, so that the test can send commands one at a
    // time and look at the world in between.
    ASSERT_TRUE(runner->Boot());
    ScriptInterpreter script(*runner);
    std::string message;
    ASSERT_EQ(script.Execute("call Counter RunnerProbe.SetTimeScale 0", message),
              ScriptInterpreter::Outcome::Continue)
        << message;
    // At time scale 0 game time stands still, so a wait measured by it would not end. Real time is
    // counted instead: 1 s at 64 frames per second is 64 frames, with the game clock still at 0.
    ASSERT_EQ(script.Execute("wait 1", message), ScriptInterpreter::Outcome::Continue) << message;
    EXPECT_EQ(runner->world()->time().frameCount, 64);
    EXPECT_EQ(runner->world()->time().time, 0.0);
    ASSERT_EQ(script.Execute("call Counter RunnerProbe.SetTimeScale 0.5", message),
              ScriptInterpreter::Outcome::Continue);
    // With the game moving, the wait goes by game time. At half speed a frame adds 1/128 s, so one
    // second takes 128 frames.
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
    // Points to an object of the first world. It must turn empty on restart, which shows that the
    // old world was taken down and not reused.
    Ref<SceneObject> before = runner->world()->FindByPath("Counter");
    ASSERT_EQ(script.Execute("restart", message), ScriptInterpreter::Outcome::Continue) << message;
    EXPECT_NE(PrefsFile().find("RunnerTest"), std::string::npos);
    ASSERT_NE(runner->world(), nullptr);
    EXPECT_FALSE(before);
    EXPECT_EQ(runner->world()->time().frameCount, 0);
    EXPECT_EQ(runner->world()->activeScene()->name(), "RunnerHome");
    // The new run reads 7 from the data folder that the restart wrote to.
    EXPECT_EQ(Preferences::GetInt("RunnerTest"), 7);
}

TEST_F(RunnerTest, AppQuitSignalsAndFrameLimitsEndTheRunInOrder) {
    // Application::Quit: the next frame does not run, the preferences are written.
    int code = RunScript(
        "call Counter RunnerProbe.SetPref 3\ncall Counter RunnerProbe.Quit\nframes 100\nexpect scene Never\n",
        Options());
    // The quit request is seen before the next frame, so none of the 100 frames run. The failing
    // expectation after them is not reached, and the run counts as a success.
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(runner->framesRun(), 0);
    EXPECT_NE(PrefsFile().find("RunnerTest"), std::string::npos);

    // A stop signal (SIGINT, SIGTERM): ended between frames, exit code 128 + the signal.
    std::filesystem::remove(data.path() + "/prefs.json");
    RunnerOptions o = Options();
    o.frames = 50;
    runner = std::make_unique<GameRunner>(o, out, err);
    // Requested before Run, which must keep the flag and stop ahead of the first frame. SIGTERM is
    // 15, so the exit code is 143.
    GameRunner::RequestStop(SIGTERM);
    EXPECT_EQ(runner->Run(), 128 + SIGTERM);
    EXPECT_EQ(runner->framesRun(), 0);
    // The file was deleted just before this run, so it can only come from the quit of this one.
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/prefs.json"));
    // Without this the runs below would also stop at frame 0.
    GameRunner::ClearStop();

    // --frames with a script: an upper bound on the frames run.
    o = Options();
    o.frames = 5;
    // The script asks for 100 frames but the limit ends the run after 5, and reaching the limit is
    // not a failure.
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
    std::istringstream in(
        "frames 2\nexpect scene Nope\n# comment\nstatus\nexpect field Counter RunnerProbe.frames == 2\n"
        "print Counter RunnerProbe.speed\nquit\nframes 5\n");
    // A failed expectation does not end interactive input, it only makes the result 1. "quit" does
    // end it, so the "frames 5" behind it is not run and the count stays at 2.
    EXPECT_EQ(ScriptInterpreter(*runner).RunInteractive(in), 1);
    EXPECT_EQ(runner->framesRun(), 2);
    // The FAIL line is the only report of a failed expectation: nothing more on the error stream.
    EXPECT_EQ(err.str(), "");
    // Two frames of 1/64 s give 0.03125.
    const std::string status = "scene=RunnerHome frame=2 time=0.03125 realtime=0.03125 timeScale=1\n";
    const std::string o = out.str();
    size_t at = 0;
    // The pieces must appear in this order, each searched from the end of the one before, and the
    // last must reach the end of the output. The comment line leaves just a prompt, hence the two
    // prompts in a row. "status" prints its line once, and "print" gets no status line after it.
    for (const std::string& piece :
         {"game> " + status, std::string("game> FAIL expect scene Nope (the active scene is 'RunnerHome'"),
          ")\n" + status + "game> game> " + status,
          "game> PASS expect field Counter RunnerProbe.frames == 2 (the value is 2)\n" + status,
          std::string("game> Counter RunnerProbe.speed = 0.6\ngame> \n")}) {
        size_t found = o.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\nin:\n" << o;
        at = found + piece.size();
    }
    EXPECT_EQ(at, o.size()) << o;
    EXPECT_EQ(runner->expectationsHeld(), 1);
    EXPECT_EQ(runner->expectationsFailed(), 1);
}

TEST_F(RunnerTest, WithoutAModeItPlaysTheDemoScriptWhenThereIsOne) {
    namespace fs = std::filesystem;
    fs::path assets = fs::path(data.path()) / "assets";
    const char* before = std::getenv("GAME_ASSETS_DIR");
    std::string saved = before ? before : "";
    // The folder does not exist yet, so the first run finds no demo script and falls back to the
    // default number of frames.
    setenv("GAME_ASSETS_DIR", assets.c_str(), 1);

    runner = std::make_unique<GameRunner>(Options(), out, err);
    EXPECT_EQ(runner->Run(), 0);
    EXPECT_EQ(runner->framesRun(), GameRunner::kDefaultFrames);

    fs::create_directories(assets / "Demo");
    // Once this file exists the same options play it: 7 frames instead of the default.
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
    // The frame limit of 3 does not turn the failed load into a success.
    EXPECT_EQ(runner->Run(), 1);
    EXPECT_NE(err.str().find("The first scene 'NoSuchScene' did not load."), std::string::npos);
}

TEST_F(RunnerTest, SetPrintAndCallTakeVectorsSeveralArgumentsAndNumberedNames) {
    // Without "+-" a small tolerance applies: 1.0004 passes for 1 and 4.2505 for 4.25, while a
    // difference of 0.04 needs the explicit 0.05. A rotation is set as three angles in degrees but
    // read as x, y, z, w, so 90 about y gives 0.7071 twice. "#2" picks the second object of that
    // name and a plain name the first. Once Grunt#2 is inactive, the count of probes drops from 3
    // to 2.
    int code = RunScript(R"(set Counter Transform.position = (1, 2.5, -3)
print Counter Transform.position
expect field Counter Transform.position == (1, 2.5, -3)
expect field Counter Transform.position ~= (1.0004, 2.5, -3)
expect field Counter Transform.position ~= (1.04, 2.5, -3) +- 0.05
expect field Counter Transform.position != (1, 2.5, 3)
set Counter RunnerProbe.aim = (0.5, 0, 1)
print Counter RunnerProbe.aim
set Counter RunnerProbe.turn = (0, 90, 0)
expect field Counter RunnerProbe.turn ~= (0, 0.7071, 0, 0.7071)
set Counter RunnerProbe.speed = 4.25
expect field Counter RunnerProbe.speed == 4.25
expect field Counter RunnerProbe.speed ~= 4.2505
call Counter RunnerProbe.AddBoth 2 3.9
expect field Counter RunnerProbe.hits == 5
call Counter RunnerProbe.Scaled (1, 2, 3) 2
print Pack/Grunt#2 RunnerProbe.speed
print Pack/Grunt RunnerProbe.speed
set "Pack/Grunt#2" SceneObject.activeSelf = false
expect field Pack/Grunt#2 SceneObject.activeSelf == false
expect count RunnerProbe == 2
call Counter RunnerProbe.Say "two words"
expect log [Probe] two words
)",
                         Options());
    EXPECT_EQ(code, 0) << err.str();
    const std::string o = out.str();
    for (const char* line :
         {"Counter Transform.position = (1, 2.5, -3)\n", "Counter RunnerProbe.aim = (0.5, 0, 1)\n",
          "Scaled -> (2, 4, 6)\n", "Pack/Grunt#2 RunnerProbe.speed = 2\n",
          "Pack/Grunt RunnerProbe.speed = 1\n", "expectations:  11 held, 0 failed\n"})
        EXPECT_NE(o.find(line), std::string::npos) << line << "\nin:\n" << o;
}

TEST_F(RunnerTest, MisspeltNamesGetTheNearestValidOnes) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Besides the spelling hints, these lines cover an object number that is too high, a wrong
    // number of arguments, a vector with a part missing, a value beyond the float range, and a
    // tolerance on an exact comparison.
    for (Case c :
         {Case{"wiat 1", "unknown command 'wiat'; did you mean 'wait'?"},
          Case{"expect feild Counter RunnerProbe.hits == 0",
               "unknown expect 'feild'; did you mean 'field'? (one of: scene, log, count, field"},
          Case{"key Escpae", "unknown key 'Escpae'; did you mean 'Escape'"},
          Case{"expect field Counter RunnerProbe.hits =< 0", "unknown operator '=<'; did you mean"},
          Case{"expect scene RunerHome", "no scene is named 'RunerHome'; did you mean 'RunnerHome'?"},
          Case{"print Counter RunnerProbe.speeed",
               "RunnerProbe has no readable member 'speeed'; did you mean 'speed'?"},
          Case{"call Counter RunnerProbe.bump", "has no public method 'bump'; did you mean 'Bump'?"},
          Case{"print Counter RunerProbe.speed", "unknown type 'RunerProbe'; did you mean 'RunnerProbe'?"},
          Case{"print Countr RunnerProbe.speed", "no root object named 'Countr'; did you mean 'Counter'?"},
          Case{"print Pack/Grunt#3 RunnerProbe.speed", "there are only 2 objects named 'Grunt' there"},
          Case{"print \"Canvas/Play Buton\" Button.interactable",
               "'Canvas' has no child named 'Play Buton'; did you mean 'Play Button'?"},
          Case{"call Counter RunnerProbe.AddBoth 1", "AddBoth takes 2 argument(s), not 1"},
          Case{"set Counter Transform.position = (1, 2)", "is not 3 numbers"},
          Case{"set Counter RunnerProbe.speed = 1e40", "is not in the float range"},
          Case{"expect field Counter RunnerProbe.speed == 1 +- 1",
               "a tolerance (+- TOL) goes with ~= only"}}) {
        SCOPED_TRACE(c.line);
        err.str("");
        // Each line is a whole script for a fresh runner, so an earlier failure cannot influence
        // the next one.
        EXPECT_EQ(RunScript(std::string(c.line) + "\n", Options()), 1);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
}

TEST_F(RunnerTest, EveryRunEndsWithASummaryEvenWhenQuiet) {
    RunnerOptions o = Options();
    o.quiet = true;
    // The first expectation holds and the second fails (4 frames, not 9), so the summary must show
    // one of each. Game time is 4 / 64 = 0.0625 s.
    EXPECT_EQ(
        RunScript("frames 4\nexpect scene RunnerHome\nexpect field Counter RunnerProbe.frames == 9\n", o), 1);
    const std::string s = out.str();
    // The real time line is matched only up to "wall clock", because the number after it differs
    // from run to run.
    for (const std::string& line :
         {std::string("== run summary\n"), "script:        " + data.path() + "/test-script.txt\n",
          std::string("expectations:  1 held, 1 failed\n"), std::string("frames:        4\n"),
          std::string("game time:     0.0625 s\n"), std::string("real time:     0.0625 s (wall clock "),
          std::string("active scene:  RunnerHome\n"), "data folder:   " + data.path() + "\n",
          std::string("result:        FAILED (exit code 1)\n")})
        EXPECT_NE(s.find(line), std::string::npos) << line << "\nin:\n" << s;
}

TEST_F(RunnerTest, ASceneWithoutAScriptRunsAsAnIdlePlayerWouldSeeIt) {
    namespace fs = std::filesystem;
    fs::path assets = fs::path(data.path()) / "assets";
    fs::create_directories(assets / "Demo");
    // This demo script would fail here, since the active scene is RunnerHome. An exit code of 0
    // therefore shows that it was not played.
    std::ofstream(assets / "Demo" / "main-road.txt") << "expect scene SplashScene\n";
    const char* before = std::getenv("GAME_ASSETS_DIR");
    std::string saved = before ? before : "";
    setenv("GAME_ASSETS_DIR", assets.c_str(), 1);
    RunnerOptions o = Options();
    // Marks the scene as chosen by the user, which turns off the demo script even though the file
    // exists.
    o.sceneGiven = true;
    runner = std::make_unique<GameRunner>(o, out, err);
    EXPECT_EQ(runner->Run(), 0) << err.str();
    EXPECT_EQ(runner->framesRun(), GameRunner::kDefaultFrames);
    EXPECT_NE(out.str().find("script:        none\n"), std::string::npos) << out.str();
    if (before)
        setenv("GAME_ASSETS_DIR", saved.c_str(), 1);
    else
        unsetenv("GAME_ASSETS_DIR");
}

TEST_F(RunnerTest, AnUnusableScriptOrDataFolderEndsTheRunAtStartWithTheReason) {
    RunnerOptions o = Options();
    o.scriptFile = data.path() + "/missing.txt";
    runner = std::make_unique<GameRunner>(o, out, err);
    // Exit code 2 stands for a run that could not start; failed scripts and a first scene that
    // does not load give 1.
    EXPECT_EQ(runner->Run(), 2);
    EXPECT_NE(err.str().find("cannot read the script '" + o.scriptFile + "': not found."), std::string::npos);
    // A folder exists but cannot be read as a script, and it gets its own reason instead of "not
    // found".
    o.scriptFile = data.path();
    runner = std::make_unique<GameRunner>(o, out, err);
    EXPECT_EQ(runner->Run(), 2);
    EXPECT_NE(err.str().find("it is a folder"), std::string::npos);

    // A data folder below a plain file cannot be made: said at start, before anything runs.
    std::ofstream(data.path() + "/a-file") << "x";
    o = Options();
    // "a-file" is a plain file, so no folder can be made below it.
    o.dataDir = data.path() + "/a-file/data";
    o.frames = 5;
    err.str("");
    runner = std::make_unique<GameRunner>(o, out, err);
    EXPECT_EQ(runner->Run(), 2);
    EXPECT_EQ(runner->framesRun(), 0);
    EXPECT_NE(err.str().find("the data folder '" + data.path() + "/a-file/data' cannot be created"),
              std::string::npos)
        << err.str();
}

TEST_F(RunnerTest, ItsLeftoverTemporaryFilesAreRemovedAtStartAndNothingElse) {
    namespace fs = std::filesystem;
    fs::create_directories(data.path() + "/inventories");
    // A pid that cannot be running (beyond the kernel's limit).
    const std::vector<std::string> ours = {".save.json.tmp.99999999.0",
                                           "inventories/.player.json.tmp.99999999.12"};
    // Each name misses the pattern in one way: a finished file, a counter that is not a number, no
    // leading dot, the id of a process that is still running (this one), another name without the
    // dot, and no target name before ".tmp".
    const std::vector<std::string> others = {"save.json",
                                             ".save.json.tmp.99999999.x",
                                             "save.json.tmp.99999999.0",
                                             ".save.json.tmp." + std::to_string(getpid()) + ".0",
                                             "notes.tmp.1.2",
                                             ".tmp.1.2"};
    for (const auto& f : ours) std::ofstream(data.path() + "/" + f) << "half";
    for (const auto& f : others) std::ofstream(data.path() + "/" + f) << "keep";
    RunnerOptions o = Options();
    o.frames = 1;
    runner = std::make_unique<GameRunner>(o, out, err);
    EXPECT_EQ(runner->Run(), 0) << err.str();
    for (const auto& f : ours) EXPECT_FALSE(fs::exists(data.path() + "/" + f)) << f;
    for (const auto& f : others) EXPECT_TRUE(fs::exists(data.path() + "/" + f)) << f;
}

// A game stuck inside a frame: the stop signal alone could never end it, since the flag is read
// between frames. The first signal now ends it once the frame has not finished 3 s later, and a
// second signal ends it at once.
class RunnerHang : public Behaviour {
    PLATFORM_OBJECT(RunnerHang, Behaviour)
protected:
    void Update() override {
        // Reading a volatile variable counts as a side effect, so the compiler may not assume that
        // the loop ends and remove it.
        for (volatile bool forever = true; forever;) {
        }
    }
};
void RunnerHang::Reflect(TypeBuilder<RunnerHang>&) {}

}  // namespace

PLATFORM_REGISTER_TYPE(RunnerHang, "runnertest.RunnerHang")

namespace {

// Runs in the child process of a death test and does not return. The delays add up, since each one
// starts after the signal before it: {200, 200} sends signals at about 200 and 400 ms.
void RunStuckGame(const std::string& dataDir, std::vector<int> signalsAfterMs) {
    testing_support::SceneSources scenes;
    scenes.Json("RunnerStuck", R"({"objects": [{"name": "Hang", "components": [{"type": "RunnerHang"}]}]})");
    // Must come before the thread starts: without a handler the first SIGTERM would kill the
    // process by its default action, with no message and no exit code.
    GameRunner::InstallSignalHandlers();
    // The delays are captured by value and the thread is detached, because nothing will ever join
    // it: the main thread is stuck in the frame.
    std::thread([signalsAfterMs] {
        for (int ms : signalsAfterMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            kill(getpid(), SIGTERM);
        }
    }).detach();
    RunnerOptions o;
    o.dataDir = dataDir;
    o.scene = "RunnerStuck";
    o.frames = 10;
    o.console = false;
    std::ostringstream out, err;
    GameRunner(o, out, err).Run();
    // Exit code 0 would not match the expected 143, so a run that did end by itself would fail the
    // test.
    std::exit(0);  // not reached: the frame never ends
}

TEST_F(RunnerTest, AStuckGameEndsOnASecondSignalOrSoonAfterTheFirst) {
    // This style starts the test program afresh for the child instead of going on from a bare
    // fork, which suits code that starts threads and installs signal handlers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(RunStuckGame(data.path(), {200, 200}), testing::ExitedWithCode(128 + SIGTERM),
                "a second stop signal");
    // One signal alone has to wait out the 3 s limit. The message tells this ending from the one
    // by a second signal, as both exit with 143.
    EXPECT_EXIT(RunStuckGame(data.path(), {200}), testing::ExitedWithCode(128 + SIGTERM),
                "the frame under way had not ended 3 s after the stop signal");
    // A loose upper bound for both children together: they need a little under 4 s plus start-up
    // time.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

}  // namespace
