/*
 * Turns command-line arguments into a `RunnerOptions`, fills gaps from the options of a script's
 * header, and holds the usage and help texts. `Parse` reads the arguments from left to right and
 * stops at the first error; combinations that exclude each other are checked once all are read.
 * The names it records in `given` are what `TakeFrom` later uses to tell a chosen option from a
 * default, so the command line has to be parsed before the header is merged in.
 */
#include "Platform/Runner/RunnerOptions.h"

#include <charconv>

#include "Platform/Core/NameSuggestions.h"
#include "Platform/Runner/ScriptCommands.h"

namespace platform {

const char* RunnerOptions::Usage() {
    return "usage: game [--data-dir DIR | --fresh-data] [--scene NAME] [--frames N] [--script FILE]\n"
           "            [--interactive] [--realtime] [--device MODEL] [--no-keyboard] [--quiet] "
           "[--version]\n";
}

// Built in three parts: the usage lines, the options and keys, then the script language with the
// commands listed by `ScriptCommands`. The first raw string opens with a line break, which leaves
// a blank line below the usage.
std::string RunnerOptions::Help() {
    std::string s = Usage();
    s += R"(
Runs the game headless from the first scene.

Options:
  --data-dir DIR     data folder for prefs.json and the saves (else $GAME_DATA_DIR, else
                     $XDG_DATA_HOME/RPG Game, else ~/.local/share/RPG Game); kept between runs
  --fresh-data       a new, empty data folder for this run only (named in the summary, removed
                     when the run ends)
  --scene NAME       first scene (default SplashScene); without --script, --frames or
                     --interactive the scene runs for 600 frames with no input
  --frames N         run N frames; with --script or --interactive, stop after N frames at most
  --script FILE      run the commands of FILE
  --interactive      read the same commands from standard input (prompt, `help`, PASS/FAIL lines)
  --realtime         wall clock, paced to 60 frames a second (default: fixed 1/64 s steps)
  --device MODEL     device profile, e.g. iPhone14,5 (Platform/Quality/DeviceProfiles.h)
  --no-keyboard      the device has no keyboard: the newer input layer finds none (the hotkeys
                     that need one do nothing); `key` still reaches the legacy input layer
  --quiet            no info lines of the game's log (warnings, errors and the summary still show)
  --version          print the version and exit
  --help, -h         this text
Each option taking a value also accepts --option=value. $GAME_ASSETS_DIR moves the assets folder.
With no option at all the runner plays the demo script Assets/Demo/main-road.txt.

Keys of the game (a script presses one with `key`, holds one with `key down` and `key up`):
W A S D walk, J attacks (the player's `attackKey`), Escape pauses, V calls the horse, F5 saves,
F9 loads, F1 F2 F3 hide the interface, the player or both, I the inventory hotkeys, Space the
elder's voice.

A script's header (its first comment lines) may carry options for its run:
  # options: --scene Game --fresh-data
takes --scene, --device, --no-keyboard, --quiet and --fresh-data; an option given on the command
line wins. A header line
  # needs: save.json (left by a run of main-road.txt on the same data folder)
stops the run at once, saying so, when the data folder holds no such file.

Script language (one command a line; # starts a comment; quote arguments holding spaces):
)";
    s += ScriptCommands::HelpText();
    // The delimiter HELP is needed because the text itself contains a closing bracket followed by
    // a double quote, which would end a plain raw string early. The text starts right behind the
    // command list, with no line break of its own.
    s += R"HELP(Object paths name objects from a root: "Canvas/Play Button" (quote a path with spaces in every
command; click and pointer also take the rest of the line); Grunt#2 is the second object named
Grunt at that level, in scene order, counting from 1. Members are <Type>.<member>: a component type
on the object (simple or full name), or SceneObject for the object itself. Without an object path,
<Type>.<member> names an engine service: Screen (width, height, refreshRate, fullScreenMode),
QualitySettings (qualityLevel, levelName, shadowDistance, lodBias, maximumLODLevel,
globalTextureMipmapLimit, antiAliasing, vSyncCount), Application (targetFrameRate), Cursor
(lockState, visible), Time (time, deltaTime, unscaledTime, unscaledDeltaTime, realtimeSinceStartup,
timeScale, frameCount), SystemInfo (deviceModel, operatingSystem, systemMemorySize).
A member goes on through what it holds: MeshRenderer.sharedMaterial.color,
MeshRenderer.material.mainTexture, Transform.position.y, Animator.currentState,
Animator.normalizedTime, Brakken.Stats.stats#1.MaxValue (list#N: the N-th item, from 1).
set goes through the member's setter (a slider clamps and raises its change event).
Values: numbers, true/false, text, enum value names, vectors, quaternions and colours as (1, 2, 3),
object paths (or null) for references, lists as [a, "b c"], a name for a callback (it logs
"[Script] callback 'NAME' called (N)"), materials and textures by name. Operators:
== != < <= > >= ~= (~= within 0.001, or VALUE +- TOL).

Example (the story world's start; the demo scripts hold more):
  expect scene SplashScene
  wait 3
  expect scene MainMenu
  call SceneLoader SceneLoader.LoadGame
  wait 3.1
  expect scene Game
  expect field HUD/Level Text.text == "Level: 1"
  set Player Transform.position = (0, 0, 5)
  print Player Transform.position
  expect field Player Transform.position ~= (0, 0, 5) +- 0.01
  call Grunt#2 Foemind.Agent.Kill
  quit

Demo scripts: Assets/Demo/*.txt (main-road.txt is the default one); each runs as written with
--script FILE, its first lines saying what it shows, its options and what it needs.
Interactively on a terminal: line editing, the arrow keys recall earlier lines, Tab completes
commands, object paths, types and members, Ctrl-C clears the line, Ctrl-D ends the run.
Exit codes: 0 passed; 1 a failed expectation, a bad command or header, a file the script needs
that is not there, or a first scene that did not load; 2 a usage error, an unreadable script or
an unusable data folder; 128+N after signal N.
A second Ctrl-C (or one while a frame has run for 3 s) ends the game at once, saving nothing.
)HELP";
    return s;
}

Result<RunnerOptions> RunnerOptions::Parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // The program name in `argv[0]` is skipped. The views point into `argv`, which is enough
    // because the parser copies the values it keeps into strings.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

// The same five names are handled one by one in `TakeFrom`; a name added here needs a `take` call
// there, or its value is never merged.
const std::vector<std::string>& RunnerOptions::HeaderOptions() {
    static const std::vector<std::string> names = {"--scene", "--device", "--no-keyboard", "--quiet",
                                                   "--fresh-data"};
    return names;
}

// Merges option by option: with "--scene Menu" on the command line and "--scene Game --quiet" in
// the header, the scene stays Menu and quiet is switched on. A `dataDir` that is already set keeps
// `freshData` off, so the merge does not produce the pair that `Parse` refuses.
void RunnerOptions::TakeFrom(const RunnerOptions& header) {
    // An option counts as given when it was on the command line or was set by the program that
    // made these options (a test, a fuzz target): either wins over the header.
    auto take = [&](const char* name, bool isSet, auto& mine, const auto& theirs) {
        // Three reasons to leave the option alone: the header did not name it, it was given here
        // already, or its field was set without being recorded in `given`.
        if (!header.given.contains(name) || given.contains(name) || isSet) return;
        mine = theirs;
        // Recorded as given from now on, so a further merge would not replace it.
        given.insert(name);
    };
    take("--scene", sceneGiven, scene, header.scene);
    // `sceneGiven` has to follow, as it is a separate flag and `take` changes only the scene and
    // `given`. A scene from the header then counts as chosen, just like one from the command line.
    if (given.contains("--scene")) sceneGiven = true;
    // An empty device means that none was chosen, which works because `Parse` refuses an empty
    // value.
    take("--device", !device.empty(), device, header.device);
    take("--no-keyboard", noKeyboard, noKeyboard, header.noKeyboard);
    take("--quiet", quiet, quiet, header.quiet);
    // A data folder given wins over a header's fresh one.
    take("--fresh-data", freshData || dataDir.has_value(), freshData, header.freshData);
}

// An option given twice is not an error; the later value replaces the earlier one, so "--frames 5
// --frames 7" gives 7.
Result<RunnerOptions> RunnerOptions::Parse(const std::vector<std::string_view>& args) {
    RunnerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Kept apart from an empty string: "--quiet=" has an inline value, though an empty one,
        // and is refused like "--quiet=1".
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            // The first '=' divides name and value, so "--script=a=b.txt" names the file
            // "a=b.txt". Arguments without the two dashes are not divided, and "-h=1" is therefore
            // unknown.
            size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // Each path that sets `ok` to false must fill this first, because the check after the
        // chain dereferences it without asking.
        std::optional<DataError> error;
        auto flag = [&](bool& target) {
            if (inlineValue)
                return error = DataError("option " + std::string(arg) + " takes no value"), false;
            target = true;
            return true;
        };
        // Without an inline value the next argument is taken, whatever it looks like, and `i`
        // moves past it so that the loop does not read it as an option.
        auto value = [&](std::string& target) {
            if (inlineValue)
                target = std::string(*inlineValue);
            else if (i + 1 < args.size())
                target = std::string(args[++i]);
            else
                return error = DataError("option " + std::string(arg) + " needs a value"), false;
            // Catches both "--scene=" and an empty argument after "--scene".
            if (target.empty())
                return error = DataError("option " + std::string(arg) + " needs a non-empty value"), false;
            return true;
        };
        bool ok;
        if (arg == "--data-dir") {
            std::string v;
            ok = value(v);
            o.dataDir = v;
        } else if (arg == "--fresh-data") {
            ok = flag(o.freshData);
        } else if (arg == "--scene") {
            ok = value(o.scene);
            // Set even when the value was refused, which does no harm: the error return below
            // discards `o`.
            o.sceneGiven = true;
        } else if (arg == "--frames") {
            std::string v;
            ok = value(v);
            if (ok) {
                int n = -1;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                // The whole text must be one number in range: "12x" leaves characters over,
                // "99999999999" does not fit an int, and "-3" is below 0. "+5" fails too, since
                // `from_chars` takes no plus sign. 0 is accepted.
                if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
                    error = DataError("--frames needs a whole number of 0 or more, not '" + v + "'");
                    ok = false;
                }
                o.frames = n;
            }
        } else if (arg == "--script") {
            ok = value(o.scriptFile);
        } else if (arg == "--device") {
            ok = value(o.device);
        } else if (arg == "--no-keyboard") {
            ok = flag(o.noKeyboard);
        } else if (arg == "--interactive") {
            ok = flag(o.interactive);
        } else if (arg == "--realtime") {
            ok = flag(o.realtime);
        } else if (arg == "--quiet") {
            ok = flag(o.quiet);
        } else if (arg == "--version") {
            ok = flag(o.version);
        } else if (arg == "--help" || arg == "-h") {
            ok = flag(o.help);
        } else {
            // Used only for the suggestion, so a new option needs its own branch above as well as
            // an entry here.
            static const std::vector<std::string> known = {
                "--data-dir", "--fresh-data", "--scene",       "--frames", "--script",  "--interactive",
                "--realtime", "--device",     "--no-keyboard", "--quiet",  "--version", "--help"};
            // The message quotes the argument as typed, while the suggestion is sought for the
            // name alone: "--scen=Game" is quoted whole but compared as "--scen".
            error = DataError("unknown option '" + std::string(args[i]) + "'" +
                              NameSuggestions::Hint(arg, known, 0));
            ok = false;
        }
        if (!ok) return *error;
        // `arg` is used here and not `args[i]`, which by now may be the option's value. The short
        // form is stored under its long name, so a lookup needs one spelling only.
        o.given.insert(arg == "-h" ? std::string("--help") : std::string(arg));
    }
    // Tested after the loop, so the order of the two options does not matter. A script file that
    // is not empty means --script was given, as empty values were refused.
    if (!o.scriptFile.empty() && o.interactive)
        return DataError("--script and --interactive cannot be used together");
    if (o.dataDir && o.freshData) return DataError("--data-dir and --fresh-data cannot be used together");
    return o;
}

}  // namespace platform
