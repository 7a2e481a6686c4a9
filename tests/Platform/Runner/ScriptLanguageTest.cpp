// The script language's forms beyond the basics: headers, engine services and member chains,
// lists, references and callbacks, the split pointer press, frames of a chosen length, `if`, the
// commands that show the world, the dialogue and mixer forms, the messages for common mistakes,
// and completion at the prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Audio/AudioMixer.h"
#include "Platform/Core/Log.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Quality/QualitySettings.h"
#include "Platform/Reflection/FunctionValue.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ScriptCompletion.h"
#include "Platform/Runner/ScriptHeader.h"
#include "Platform/Runner/ScriptInterpreter.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/Slider.h"
#include "Support/DataFolder.h"
#include "Support/SceneHelpers.h"

using namespace platform;

namespace {

// The numbers given to SetEnumNames in Reflect must follow this order, or a script that writes
// Angry would set the wrong value.
enum class Mood { Calm, Angry };

// Records pointer events and holds members of the kinds scripts pass: a list of objects, a
// reference, a callback.
class LanguageProbe : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
    PLATFORM_OBJECT(LanguageProbe, Behaviour)
public:
    std::string events;
    Ref<Transform> target;
    Mood mood = Mood::Calm;
    int touched = 0;
    bool hasKeyboard = true;
    Action pending;

    // Adds the whole part of `times` once for each reference that is not null, so three objects
    // with 2 give 6, and an empty list leaves the count as it was.
    void Touch(const std::vector<Ref<SceneObject>>& objects, float times) {
        for (const Ref<SceneObject>& o : objects)
            if (o) touched += static_cast<int>(times);
    }
    // Keeps the callback for Finish to call. Finish does not clear it, so calling Finish twice
    // calls the callback twice, which the callback test counts.
    void Later(Action done) { pending = std::move(done); }
    void Finish() {
        if (pending) pending();
    }
    // Each handler appends its word and a space, so one string shows both which events came and in
    // what order. The trailing space is part of what the scripts compare.
    void OnPointerDown(PointerEventData&) override { events += "down "; }
    void OnPointerUp(PointerEventData&) override { events += "up "; }
    void OnPointerClick(PointerEventData&) override { events += "click "; }

protected:
    // The field starts as true and changes only here, so a script has to run at least one frame
    // before it can see that the keyboard is absent.
    void Update() override { hasKeyboard = Keyboard::Current() != nullptr; }
};

// Scripts reach the probe's members by the names given here. `describe` also shows the kinds of
// the parameters, so a changed signature of Touch or Later changes text that the ls and describe
// test looks for.
void LanguageProbe::Reflect(TypeBuilder<LanguageProbe>& b) {
    SetEnumNames<Mood>({{"Calm", 0}, {"Angry", 1}});
    b.Field("events", &LanguageProbe::events)
        .Field("target", &LanguageProbe::target)
        .Field("mood", &LanguageProbe::mood)
        .Field("touched", &LanguageProbe::touched)
        .Field("hasKeyboard", &LanguageProbe::hasKeyboard)
        .Method("Touch", &LanguageProbe::Touch)
        .Method("Later", &LanguageProbe::Later)
        .Method("Finish", &LanguageProbe::Finish);
}

}  // namespace

// The registered name carries a prefix, while the scene and the scripts below write plain
// LanguageProbe.
PLATFORM_REGISTER_TYPE(LanguageProbe, "runnertest.LanguageProbe")

namespace {

class ScriptLanguageTest : public ::testing::Test {
protected:
    // The stop flag and the cursor are static and outlive a test, so each test starts by resetting
    // them. The material is made here because the scene's MeshRenderer refers to it by name.
    ScriptLanguageTest() {
        Log::SetConsole(false);
        GameRunner::ClearStop();
        Cursor::Reset();
        Material::Create("RunnerPaint",
                         std::make_shared<Shader>("RunnerShader", std::vector<std::string>{"_Color"}));
        // Several tests depend on this exact shape: two Grunts for `#` numbering, a space in "Main
        // Panel" for quoting, an active button under an inactive parent, a button that is not
        // interactable, and a Label without a handler. The ls test also checks the counts of three
        // roots and five children under Canvas.
        scenes.Json("LanguageHome", R"json({"objects": [
            {"name": "Probe", "components": [{"type": "LanguageProbe"},
                {"type": "MeshRenderer", "fields": {"sharedMaterials": ["RunnerPaint"]}}]},
            {"name": "Canvas", "children": [
                {"name": "Main Panel", "children": [{"name": "New Game", "components": [{"type": "Button"}]}]},
                {"name": "Hidden", "active": false, "children": [{"name": "Go", "components": [{"type": "Button"}]}]},
                {"name": "Off", "components": [{"type": "Button", "fields": {"interactable": false}}]},
                {"name": "Label"},
                {"name": "Volume", "components": [{"type": "Slider"}]}]},
            {"name": "Pack", "children": [{"name": "Grunt"}, {"name": "Grunt"}, {"name": "Villager"}]}]})json");
    }
    ~ScriptLanguageTest() override { GameRunner::ClearStop(); }

    RunnerOptions Options() {
        RunnerOptions o;
        o.dataDir = data.path();
        o.scene = "LanguageHome";
        o.console = false;
        return o;
    }
    // Writes the text to script.txt in the test's data folder and returns the runner's exit code.
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // runner reads it. Both outputs are emptied first, so they hold the last run only, but files
    // in the data folder stay from one run to the next.
    int Run(const std::string& text, RunnerOptions o) {
        o.scriptFile = data.path() + "/script.txt";
        std::ofstream(o.scriptFile) << text;
        out.str("");
        err.str("");
        runner = std::make_unique<GameRunner>(std::move(o), out, err);
        return runner->Run();
    }
    int Run(const std::string& text) { return Run(text, Options()); }
    // The runner booted on the scene, for lines run one by one.
    ScriptInterpreter& Booted() {
        runner = std::make_unique<GameRunner>(Options(), out, err);
        EXPECT_TRUE(runner->Boot());
        interpreter = std::make_unique<ScriptInterpreter>(*runner);
        return *interpreter;
    }
    std::string Line(const std::string& line) {
        std::string message;
        return interpreter->Execute(line, message) == ScriptOutcome::Failed ? "FAILED: " + message : "";
    }

    testing_support::TempDataFolder data;
    testing_support::SceneSources scenes;
    // Members are destroyed in reverse order, so the interpreter goes before the runner it was
    // built on, and the runner before the streams it was given. Keep this order.
    std::ostringstream out, err;
    std::unique_ptr<GameRunner> runner;
    std::unique_ptr<ScriptInterpreter> interpreter;
};

TEST(ScriptHeaderTest, ReadsOptionsAndNeedsFromTheLeadingComments) {
    testing_support::SceneSources scenes;
    scenes.Json("HeaderScene", R"({"objects": []})");
    Result<ScriptHeader> h = ScriptHeader::Read(
        "# A description line.\n"
        "# options: --scene HeaderScene --fresh-data\n"
        "\n"
        "# needs: save.json (left by another run)\n"
        "# needs: prefs.json\n"
        "wait 1\n"
        "# options: --scene Ignored\n");
    ASSERT_TRUE(h) << h.error().ToString();
    EXPECT_EQ(h->options.scene, "HeaderScene");
    EXPECT_TRUE(h->options.freshData);
    ASSERT_EQ(h->needs.size(), 2u);
    EXPECT_EQ(h->needs[0].file, "save.json");
    // The reason is the text inside the parentheses. It is empty when a need gives none, as for
    // prefs.json.
    EXPECT_EQ(h->needs[0].why, "left by another run");
    EXPECT_EQ(h->needs[0].line, 4);
    EXPECT_EQ(h->needs[1].why, "");

    struct Case {
        const char* text;
        const char* says;
    };
    // Options that exist on the command line can still be barred from a header. The misspelt scene
    // gets its suggestion from HeaderScene, which was added at the start of this test.
    for (Case c :
         {Case{"# options: --data-dir /etc\n", "line 1: a script's header cannot set --data-dir"},
          Case{"#\n# options: --frames 9\n", "line 2: a script's header cannot set --frames"},
          Case{"# options: --scene HeaderScen\n",
               "no scene is named 'HeaderScen'; did you mean 'HeaderScene'?"},
          Case{"# options: --device iPhone14.5\n", "no device profile is named 'iPhone14.5'; did you mean"},
          Case{"# options: --bogus\n", "a script's header cannot set --bogus"},
          Case{"# needs: ../outside\n", "'needs:' takes a file name inside the data folder"}}) {
        SCOPED_TRACE(c.text);
        Result<ScriptHeader> bad = ScriptHeader::Read(c.text);
        ASSERT_FALSE(bad);
        EXPECT_NE(bad.error().ToString().find(c.says), std::string::npos) << bad.error().ToString();
    }

    // The command line, or the program that made the options, wins over the header.
    RunnerOptions given = *RunnerOptions::Parse({"--scene", "Arena"});
    // Values are merged one by one: the scene already given stays Arena, while the fresh data
    // flag, which was not given, comes from the header.
    given.TakeFrom(h->options);
    EXPECT_EQ(given.scene, "Arena");
    EXPECT_TRUE(given.freshData);
    RunnerOptions made;
    // A chosen data folder rules out the header's --fresh-data, since a run cannot use both. The
    // scene was left open, so it is still taken.
    made.dataDir = "/somewhere";
    made.TakeFrom(h->options);
    EXPECT_FALSE(made.freshData);
    EXPECT_EQ(made.scene, "HeaderScene");
}

TEST_F(ScriptLanguageTest, AHeaderSetsTheRunAndAMissingNeedStopsItBeforeBoot) {
    RunnerOptions o = Options();
    // With a data folder chosen, the header's --fresh-data would not be taken, so the one from
    // Options is dropped. The scene is changed too, because leaving LanguageHome would let the
    // script's check pass without the header.
    o.dataDir.reset();
    o.scene = "SplashScene";
    EXPECT_EQ(Run("# options: --scene LanguageHome --fresh-data\nexpect scene LanguageHome\n", o), 0)
        << err.str();
    const std::string s = out.str();
    const std::string marker = "data folder:   ";
    // Cuts the path out of the text between the marker and the note that follows it. The runner
    // still exists at this point, so the folder must have been removed by Run itself, not by the
    // runner's destructor.
    std::string folder = s.substr(s.find(marker) + marker.size());
    folder = folder.substr(0, folder.find(" (made for this run, removed at its end)"));
    EXPECT_NE(folder.find("rpg-game-run-"), std::string::npos) << s;
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;

    EXPECT_EQ(
        Run("# A continued run.\n# needs: save.json (left by an earlier run)\nexpect scene LanguageHome\n"),
        1);
    EXPECT_NE(err.str().find("script.txt:2: this script needs 'save.json' in the data folder '" +
                             data.path() + "' (left by an earlier run), and there is none there."),
              std::string::npos)
        << err.str();
    // No frame ran, so the missing file was noticed before the script's commands could do
    // anything.
    EXPECT_EQ(runner->framesRun(), 0);
    // The next run uses the same data folder, so this file meets the need that has just failed.
    std::ofstream(data.path() + "/save.json") << "{}";
    EXPECT_EQ(Run("# needs: save.json\nexpect scene LanguageHome\n"), 0) << err.str();
}

TEST_F(ScriptLanguageTest, EngineServicesAreStaticMembersThatScriptsReadAndSet) {
    // An ordinary frame lasts 1/64 s, or 0.015625. Two frames at a time scale of 0.5 therefore
    // give 2 * 0.015625 * 0.5 = 0.015625 of game time. The target frame rate of 30 does not change
    // that length. These values are exact in binary, so `==` can be used.
    EXPECT_EQ(Run(R"(print Screen.width
expect field Screen.width == 1920
expect field Screen.refreshRate == 60
set QualitySettings.qualityLevel = 0
expect field QualitySettings.shadowDistance == 20
expect field QualitySettings.levelName == Low
set QualitySettings.lodBias = 0.5
expect field QualitySettings.lodBias == 0.5
set Application.targetFrameRate = 30
expect field Application.targetFrameRate == 30
set Cursor.lockState = Locked
set Cursor.visible = false
set Time.timeScale = 0.5
frames 2
expect field Time.timeScale == 0.5
expect field Time.time == 0.015625
expect field Time.frameCount == 2
describe QualitySettings
)"),
              0)
        << err.str();
    // The cursor keeps what the script set after the run has ended, which is why the fixture
    // resets it before each test.
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible);
    EXPECT_NE(out.str().find("Screen.width = 1920\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("static property shadowDistance: float = 20\n"), std::string::npos) << out.str();
}

TEST_F(ScriptLanguageTest, MembersGoOnThroughTheValuesTheyHold) {
    // Setting `position.y` has to change one part of a value and store the whole again: (1, 2, 3)
    // becomes (1, 5, 3), with x and z kept. A colour written with three numbers gets an alpha of
    // 1, so (1, 0, 0) reads back as (1, 0, 0, 1).
    EXPECT_EQ(Run(R"(set Probe Transform.position = (1, 2, 3)
set Probe Transform.position.y = 5
expect field Probe Transform.position == (1, 5, 3)
print Probe Transform.position.x
expect field Probe MeshRenderer.sharedMaterial.color == (1, 1, 1, 1)
set Probe MeshRenderer.sharedMaterial.color = (1, 0, 0)
expect field Probe MeshRenderer.sharedMaterial.color == (1, 0, 0, 1)
call Probe MeshRenderer.sharedMaterial.SetColor _Color (0, 1, 0, 0.5)
expect field Probe MeshRenderer.sharedMaterial.color ~= (0, 1, 0, 0.5)
expect field Probe MeshRenderer.sharedMaterial.shader == RunnerShader
set Probe MeshRenderer.enabled = false
expect field Probe MeshRenderer.enabled == false
set Probe SceneObject.layer = 3
expect field Probe SceneObject.layer == 3
)"),
              0)
        << err.str();
    EXPECT_NE(out.str().find("Probe Transform.position.x = 1\n"), std::string::npos) << out.str();
    // An unknown member at the end of a chain fails the run, and the message names the type the
    // chain had reached, here Vector3.
    EXPECT_EQ(Run("print Probe Transform.position.q\n"), 1);
    EXPECT_NE(err.str().find("Vector3 has no readable member 'q'"), std::string::npos) << err.str();
}

TEST_F(ScriptLanguageTest, ListsReferencesAndCallbacksCrossIntoMethodsAndFields) {
    // Three objects touched with 2 make 6. A list may mix numbered, quoted and plain paths. The
    // name `done` stands for a callback that writes to the log with a running count, so the (2)
    // shows that both calls to Finish arrived.
    EXPECT_EQ(Run(R"(call Probe LanguageProbe.Touch [Pack/Grunt#1, "Canvas/Main Panel", Pack/Villager] 2
expect field Probe LanguageProbe.touched == 6
call Probe LanguageProbe.Touch [] 2
set Probe LanguageProbe.target = Pack/Villager
expect field Probe LanguageProbe.target == Pack/Villager
expect field Probe LanguageProbe.target != Pack/Grunt
set Probe LanguageProbe.target = null
expect field Probe LanguageProbe.target == null
call Probe LanguageProbe.Later done
call Probe LanguageProbe.Finish
call Probe LanguageProbe.Finish
expect log [Script] callback 'done' called (2)
)"),
              0)
        << err.str();
    // Arguments and list items are both counted from 1 in the message, so the second path is item
    // 2 of argument 1.
    EXPECT_EQ(Run("call Probe LanguageProbe.Touch [Pack/Grunt#1, Pack/Nobody] 2\n"), 1);
    EXPECT_NE(err.str().find("argument 1 of Touch: item 2 of the list: no object at 'Pack/Nobody'"),
              std::string::npos)
        << err.str();
}

TEST_F(ScriptLanguageTest, APressSplitsIntoDownAndUpAndClicksOnlyWhereItBegan) {
    // In the second press the pointer moves to Pack before it is released. The probe still gets
    // its "up", since the press began there, but no "click". Down, move and up also come without a
    // frame between them, and no event is lost.
    EXPECT_EQ(Run(R"(pointer down Probe
frames 1
expect field Probe LanguageProbe.events == "down "
pointer up
frames 1
expect field Probe LanguageProbe.events == "down up click "
pointer down Probe
pointer move Pack
pointer up
frames 1
expect field Probe LanguageProbe.events == "down up click down up "
)"),
              0)
        << err.str();
}

TEST_F(ScriptLanguageTest, FramesTakeAChosenLengthAndTheKeyboardCanBeAbsent) {
    // A length may be a fraction: two frames of 1/16 s are 0.0625 each and 0.125 together. Each
    // `frames` command sets its own length, so the next one can use 0.01.
    EXPECT_EQ(
        Run("frames 2 1/16\nexpect field Time.unscaledDeltaTime == 0.0625\nexpect field Time.time == 0.125\n"
            "frames 1 0.01\nexpect field Time.deltaTime == 0.01\n"),
        0)
        << err.str();
    // Zero, a division by zero, a word and an overlong 20 s are all refused with the same message.
    for (const char* bad : {"frames 1 0", "frames 1 1/0", "frames 1 soon", "frames 1 20"}) {
        EXPECT_EQ(Run(std::string(bad) + "\n"), 1) << bad;
        EXPECT_NE(err.str().find("is not a frame length"), std::string::npos) << err.str();
    }
    // The frame is needed before the check, because the probe looks for the keyboard in Update.
    EXPECT_EQ(Run("frames 1\nexpect field Probe LanguageProbe.hasKeyboard == true\n"), 0);
    RunnerOptions o = Options();
    o.noKeyboard = true;
    EXPECT_EQ(Run("frames 1\nexpect field Probe LanguageProbe.hasKeyboard == false\n", o), 0) << err.str();
}

TEST_F(ScriptLanguageTest, IfRunsItsCommandOnlyWhenItsTestHolds) {
    // Hidden is inactive, so the first command is skipped and the count stays 0; Label is active,
    // so the second sets it to 2. An object that does not exist makes the test false and is no
    // error.
    EXPECT_EQ(
        Run(R"(if field Canvas/Hidden SceneObject.activeSelf == true then set Probe LanguageProbe.touched = 1
expect field Probe LanguageProbe.touched == 0
if field Canvas/Label SceneObject.activeSelf == true then set Probe LanguageProbe.touched = 2
expect field Probe LanguageProbe.touched == 2
if field Nobody SceneObject.activeSelf == true then set Probe LanguageProbe.touched = 3
if scene LanguageHome then if count LanguageProbe == 1 then set Probe LanguageProbe.events = "then it ran"
expect field Probe LanguageProbe.events == "then it ran"
)"),
        0)
        << err.str();
    // Only the three `expect` lines are counted. The tests of the ifs, true or false, do not add
    // to the expectations.
    EXPECT_NE(out.str().find("expectations:  3 held, 0 failed"), std::string::npos) << out.str();
    // These fail the run: an if without `then`, a command that is not a test, a misspelt member,
    // and a `fail` that is reached because its test holds. A missing object only makes a test
    // false, but a misspelt member is an error.
    for (const char* bad : {"if field Probe LanguageProbe.touched == 0", "if wait 1 then frames 1",
                            "if field Probe LanguageProbe.tuched == 0 then frames 1",
                            "if scene LanguageHome then fail \"the menu was expected\""}) {
        EXPECT_EQ(Run(std::string(bad) + "\n"), 1) << bad;
        EXPECT_NE(err.str().find("script.txt:1: "), std::string::npos) << err.str();
    }  // Each then may start another if, a few deep: a line of many is refused, not followed down.
    std::string deep;
    for (int i = 0; i < 2000; ++i) deep += "if scene LanguageHome then ";
    EXPECT_EQ(Run(deep + "frames 1\n"), 1);
    EXPECT_NE(err.str().find("at most 8 ifs may follow each other in one line"), std::string::npos)
        << err.str();
    // The line is refused as a whole, so the `frames 1` at its end never ran.
    EXPECT_EQ(runner->framesRun(), 0);
}

TEST_F(ScriptLanguageTest, LsInspectDescribeAndPrintShowTheWorld) {
    EXPECT_EQ(
        Run("ls\nls Pack\ninspect Canvas/Hidden/Go\ndescribe LanguageProbe\ndescribe Probe LanguageProbe\n"
            "print Probe LanguageProbe\n"),
        0)
        << err.str();
    const std::string o = out.str();
    // The two mood lines tell the forms of `describe` apart: a type alone shows no value, an
    // object with a type shows `= Calm`. The first Grunt is listed bare and the second as Grunt#2.
    // Go is active itself, so its line names the inactive parent as the reason it is not shown.
    for (const char* piece :
         {"the roots: 3 objects\n  Probe  LanguageProbe, MeshRenderer\n  Canvas/  (5 children)\n",
          "Pack: 3 objects\n  Grunt\n  Grunt#2\n  Villager\n",
          "Canvas/Hidden/Go: tag Untagged, layer 0, active (a parent is inactive), 0 children\n",
          "  field mood: Mood\n", "  field mood: Mood = Calm\n",
          "  method Touch(list of SceneObject reference, float)\n", "  method Later(callback)\n",
          "Probe LanguageProbe:\n  events = \n"})
        EXPECT_NE(o.find(piece), std::string::npos) << piece << "\nin:\n" << o;
}

TEST_F(ScriptLanguageTest, SetGoesThroughASetterThatGuardsTheValue) {
    // The slider limits the value to its range, so 7 is stored as 1. Writing straight to the field
    // would have kept the 7.
    EXPECT_EQ(Run("set Canvas/Volume Slider.value = 7\nexpect field Canvas/Volume Slider.value == 1\n"), 0)
        << err.str();
}

TEST_F(ScriptLanguageTest, DialogueStateAndMixerParametersHaveTheirOwnForms) {
    // Mixers are found by name, so this one has to exist before the scripts run. It is made once
    // and serves each of the runs below.
    AudioMixer::Create("RunnerMixer", {{"MusicVolume", 0}, {"SfxVolume", -3}});
    // A variable that was never set reads as nil and is not an error. The mixer check allows a
    // difference of 0.01, so a level that is converted on the way still passes.
    EXPECT_EQ(Run(R"(set variable Courage = 3
expect variable Courage == 3
expect variable Courage > 2
set variable Motto = "two words"
expect variable Motto == "two words"
print variable Nothing
expect variable Nothing == nil
set quest FindTheRing = Active
expect quest FindTheRing == Active
expect quest FindTheRing != Success
print quest FindTheRing
expect conversation == none
print mixer RunnerMixer SfxVolume
set mixer RunnerMixer MusicVolume = -12.5
expect mixer RunnerMixer MusicVolume ~= -12.5 +- 0.01
)"),
              0)
        << err.str();
    EXPECT_NE(out.str().find("quest FindTheRing = Active\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("mixer RunnerMixer SfxVolume = -3 dB\n"), std::string::npos) << out.str();
    struct Case {
        const char* line;
        const char* says;
    };
    for (Case c : {Case{"set quest FindTheRing = Won", "'Won' is not a quest state"},
                   Case{"print mixer RunnerMixer MusicVol",
                        "exposes no parameter 'MusicVol'; did you mean 'MusicVolume'?"},
                   Case{"print mixer NoMixer MusicVolume", "no mixer is named 'NoMixer'"}}) {
        EXPECT_EQ(Run(std::string(c.line) + "\n"), 1) << c.line;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
}

TEST_F(ScriptLanguageTest, CommonMistakesAreSaidPlainly) {
    struct Case {
        const char* line;
        const char* says;
    };
    // The quote is reported at column 7 because `click ` takes up the first six columns. The count
    // in the first two messages covers only objects of that name in the same place, two Grunts but
    // one Villager.
    for (Case c :
         {Case{
              "print Pack/Grunt#0 SceneObject.name",
              "counting starts at 1 (Grunt#1 is the first) and there are only 2 objects named 'Grunt' there"},
          Case{"print Pack/Villager#2 SceneObject.name",
               "counting starts at 1 and there is only 1 object named 'Villager' under 'Pack'"},
          Case{"print Canvas/Main Panel/New Game Button.interactable",
               "quote a path with spaces: write \"Canvas/Main Panel/New Game\""},
          Case{"expect field Canvas/Main Panel SceneObject.activeSelf == true",
               "quote a path with spaces: write \"Canvas/Main Panel\""},
          Case{"click \"Canvas/Main Panel/New Game",
               "the double quote at column 7 is not closed (quote a path"},
          Case{"set Probe LanguageProbe.mood = Angy", "'Angy' is not a value of Mood; did you mean 'Angry'?"},
          Case{"expect field Probe LanguageProbe.mood == Clam", "'Clam' is not a value of Mood"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(std::string(c.line) + "\n"), 1);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }

    // A click that does nothing says why, and the run goes on.
    EXPECT_EQ(Run("click Canvas/Hidden/Go\nclick Canvas/Off\nclick Canvas/Label\nclick Canvas/Main Panel/New "
                  "Game\n"),
              0);
    // This refers to the lines of the current runner, so it must not be used after another Run,
    // which replaces that runner.
    const auto& logged = runner->logLines();
    std::string all;
    for (const std::string& l : logged) all += l + "\n";
    for (const char* why : {"'Canvas/Hidden/Go' is hidden: 'Canvas/Hidden' is inactive",
                            "the button 'Canvas/Off' is not interactable",
                            "'Canvas/Label' has no button or other pointer handler"})
        EXPECT_NE(all.find(why), std::string::npos) << why << "\nin:\n" << all;
    // The last button works, so its click must not be reported as doing nothing.
    EXPECT_EQ(all.find("The click on 'Canvas/Main Panel/New Game' does nothing"), std::string::npos) << all;
}

TEST_F(ScriptLanguageTest, TheSummaryCountsFailedCommandsAndTheFramesOfTheLastWorld) {
    Booted();
    std::istringstream in("wiat 1\nfrmaes 2\nframes 5\nrestart\nframes 3\n\x1b[A\n");
    EXPECT_EQ(interpreter->RunInteractive(in), 1);
    EXPECT_NE(err.str().find("<stdin>:6: the line holds control characters"), std::string::npos) << err.str();
    runner->Shutdown();
    const std::string s = runner->Summary("", 1);
    EXPECT_NE(s.find("commands:      3 failed"), std::string::npos) << s;
    // Five frames before the restart and three after make 8 in the run. The game time covers only
    // the last world: 3 / 64 = 0.046875 s.
    EXPECT_NE(s.find("frames:        3 since the last restart (8 in the run, 1 restart)\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("game time:     0.046875 s\n"), std::string::npos) << s;
}

TEST_F(ScriptLanguageTest, TabCompletesCommandsPathsTypesAndMembers) {
    Booted();
    struct Case {
        const char* line;
        std::vector<std::string> offered;
    };
    // An object with children ends in a slash and a type in a dot, so typing can go on from there.
    // A path with a space gets an opening quote that is left open. After `print` the member
    // offered is the field `touched`, after `call` the method `Touch`.
    for (const Case& c : std::vector<Case>{
             {"wa", {"wait"}},
             {"expect fi", {"field"}},
             {"click Can", {"Canvas/"}},
             {"click Canvas/Ma", {"\"Canvas/Main Panel/"}},
             {"print Pack/G", {"Pack/Grunt", "Pack/Grunt#2"}},
             {"print Probe Lang", {"LanguageProbe."}},
             {"print Probe LanguageProbe.to", {"LanguageProbe.touched"}},
             {"call Probe LanguageProbe.T", {"LanguageProbe.Touch"}},
             {"set Time.time", {"Time.timeScale"}},
             {"print QualitySettings.sha", {"QualitySettings.shadowDistance"}},
             {"key Esc", {"Escape"}},
             {"if field Probe Lang", {"LanguageProbe."}},
         }) {
        SCOPED_TRACE(c.line);
        ScriptCompletion::Result r = ScriptCompletion::Complete(runner->world(), c.line);
        // Only the listed candidates must be present; others may be offered as well without
        // failing the test.
        for (const std::string& want : c.offered)
            EXPECT_NE(std::find(r.candidates.begin(), r.candidates.end(), want), r.candidates.end())
                << want << " not among " << testing::PrintToString(r.candidates);
    }
    // The first name is itself the start of the second, so the common part is the whole of the
    // shorter one.
    EXPECT_EQ(ScriptCompletion::CommonPrefix({"Pack/Grunt", "Pack/Grunt#2"}), "Pack/Grunt");
}

}  // namespace
