// `RunnerOptions`: the `game` executable's command line.
//
//   --data-dir DIR     persistent data folder (else $GAME_DATA_DIR, else the user's data folder)
//   --fresh-data       a new, empty data folder for this run only, removed when it ends
//   --scene NAME       first scene (default "SplashScene"); alone, that scene runs for 600 frames
//                      with no input (the demo script is not played)
//   --frames N         run N frames; with --script or --interactive, stop after N frames at most
//   --script FILE      run the commands of FILE (see ScriptInterpreter.h)
//   --interactive      read the same commands from standard input, a status line after each
//   --realtime         wall clock, paced to 60 frames a second (default: fixed 1/64 s steps)
//   --device MODEL     device profile (Quality/DeviceProfiles.h)
//   --no-keyboard      the device has no keyboard (the newer input layer finds none)
//   --quiet            no info lines on the console (warnings and errors still show)
//   --version          print the version and exit
// Each option taking a value also accepts "--option=value".
//
// A script may carry options in its header (ScriptHeader.h); `TakeFrom` merges them in, and an
// option given on the command line wins over the header's.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"

namespace platform {

struct RunnerOptions {
    std::optional<std::string> dataDir;
    bool freshData = false;
    std::string scene = "SplashScene";
    bool sceneGiven = false;
    int frames = -1;  // -1: not given
    std::string scriptFile;
    bool interactive = false;
    bool realtime = false;
    std::string device;
    bool noKeyboard = false;
    bool quiet = false;
    bool version = false;
    bool help = false;
    bool console = true;  // log lines to the console (tests turn it off)
    // The options that were given ("--scene", "--frames", ...).
    std::set<std::string> given;

    // Fails on an unknown option or a bad value.
    static Result<RunnerOptions> Parse(const std::vector<std::string_view>& args);
    static Result<RunnerOptions> Parse(int argc, const char* const* argv);
    // Takes every option of `header` that was not given here.
    void TakeFrom(const RunnerOptions& header);
    // The options a script's header may set (the rest belong to the command line).
    static const std::vector<std::string>& HeaderOptions();
    // The two usage lines (after a command-line error).
    static const char* Usage();
    // The whole --help text: every option, the script language, an example, the demo scripts.
    static std::string Help();
};

}  // namespace platform
