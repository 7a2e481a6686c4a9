#include "Platform/Runner/RunnerOptions.h"

#include <charconv>

#include "Platform/Runner/ScriptCommands.h"

namespace platform {

const char* RunnerOptions::Usage() {
    return "usage: game [--data-dir DIR] [--scene NAME] [--frames N] [--script FILE] [--interactive]\n"
           "            [--realtime] [--device MODEL] [--quiet] [--version]\n";
}

std::string RunnerOptions::Help() {
    std::string s = Usage();
    s += R"(
Runs the game headless from the first scene.

Options:
  --data-dir DIR     data folder for prefs.json and the saves (else $GAME_DATA_DIR, else
                     $XDG_DATA_HOME/RPG Game, else ~/.local/share/RPG Game); kept between runs
  --scene NAME       first scene (default SplashScene); without --script, --frames or
                     --interactive the scene runs for 600 frames with no input
  --frames N         run N frames; with --script or --interactive, stop after N frames at most
  --script FILE      run the commands of FILE
  --interactive      read the same commands from standard input (prompt, `help`, PASS/FAIL lines)
  --realtime         wall clock, paced to 60 frames a second (default: fixed 1/64 s steps)
  --device MODEL     device profile, e.g. iPhone14,5 (Platform/Quality/DeviceProfiles.h)
  --quiet            no info lines of the game's log (warnings, errors and the summary still show)
  --version          print the version and exit
  --help, -h         this text
Each option taking a value also accepts --option=value. $GAME_ASSETS_DIR moves the assets folder.
With no option at all the runner plays the demo script Assets/Demo/main-road.txt.

Keys of the game (a script presses one with `key`, holds one with `key down` and `key up`):
W A S D walk, J attacks (the player's `attackKey`), Escape pauses, V calls the horse, F5 saves,
F9 loads, F1 F2 F3 hide the interface, the player or both, I the inventory hotkeys, Space the
elder's voice.

Script language (one command a line; # starts a comment; quote arguments holding spaces):
)";
    s += ScriptCommands::HelpText();
    s += R"(Object paths name objects from a root: "Canvas/Play Button"; Grunt#2 is the second object
named Grunt at that level, in scene order. Members are <Type>.<member>: a component type on the
object (simple or full name), or SceneObject for the object itself.
Values: numbers, true/false, text, enum value names, vectors and quaternions as (1, 2, 3),
object paths for references. Operators: == != < <= > >= ~= (~= within 0.001, or VALUE +- TOL).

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

Demo scripts: Assets/Demo/*.txt (main-road.txt is the default one).
Exit codes: 0 passed; 1 a failed expectation, a bad command or a first scene that did not load;
2 a usage error, an unreadable script or an unusable data folder; 128+N after signal N.
A second Ctrl-C (or one while a frame has run for 3 s) ends the game at once, saving nothing.
)";
    return s;
}

bool RunnerOptions::Parse(int argc, const char* const* argv, RunnerOptions& out, std::string& error) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, out, error);
}

bool RunnerOptions::Parse(const std::vector<std::string_view>& args, RunnerOptions& out, std::string& error) {
    RunnerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = "option " + std::string(arg) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        auto value = [&](std::string& target) {
            if (inlineValue)
                target = std::string(*inlineValue);
            else if (i + 1 < args.size())
                target = std::string(args[++i]);
            else {
                error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            if (target.empty()) {
                error = "option " + std::string(arg) + " needs a non-empty value";
                return false;
            }
            return true;
        };
        bool ok;
        if (arg == "--data-dir") {
            std::string v;
            ok = value(v);
            o.dataDir = v;
        } else if (arg == "--scene") {
            ok = value(o.scene);
            o.sceneGiven = true;
        } else if (arg == "--frames") {
            std::string v;
            ok = value(v);
            if (ok) {
                int n = -1;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
                    error = "--frames needs a whole number of 0 or more, not '" + v + "'";
                    ok = false;
                }
                o.frames = n;
            }
        } else if (arg == "--script") {
            ok = value(o.scriptFile);
        } else if (arg == "--device") {
            ok = value(o.device);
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
            error = "unknown option '" + std::string(args[i]) + "'";
            ok = false;
        }
        if (!ok) return false;
    }
    if (!o.scriptFile.empty() && o.interactive) {
        error = "--script and --interactive cannot be used together";
        return false;
    }
    out = std::move(o);
    return true;
}

}  // namespace platform
