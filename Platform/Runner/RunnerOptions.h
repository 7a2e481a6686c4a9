// `RunnerOptions`: the `game` executable's command line.
//
//   --data-dir DIR     persistent data folder (else $GAME_DATA_DIR, else the user's data folder)
//   --scene NAME       first scene (default "SplashScene"); alone, that scene runs for 600 frames
//                      with no input (the demo script is not played)
//   --frames N         run N frames; with --script or --interactive, stop after N frames at most
//   --script FILE      run the commands of FILE (see ScriptInterpreter.h)
//   --interactive      read the same commands from standard input, a status line after each
//   --realtime         wall clock, paced to 60 frames a second (default: fixed 1/64 s steps)
//   --device MODEL     device profile (Quality/DeviceProfiles.h)
//   --quiet            no info lines on the console (warnings and errors still show)
//   --version          print the version and exit
// Each option taking a value also accepts "--option=value".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RunnerOptions {
    std::optional<std::string> dataDir;
    std::string scene = "SplashScene";
    bool sceneGiven = false;
    int frames = -1;  // -1: not given
    std::string scriptFile;
    bool interactive = false;
    bool realtime = false;
    std::string device;
    bool quiet = false;
    bool version = false;
    bool help = false;
    bool console = true;  // log lines to the console (tests turn it off)

    // False with `error` set on an unknown option or a bad value.
    static bool Parse(const std::vector<std::string_view>& args, RunnerOptions& out, std::string& error);
    static bool Parse(int argc, const char* const* argv, RunnerOptions& out, std::string& error);
    // The two usage lines (after a command-line error).
    static const char* Usage();
    // The whole --help text: every option, the script language, an example, the demo scripts.
    static std::string Help();
};

}  // namespace platform
