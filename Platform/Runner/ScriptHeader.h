// `ScriptHeader`: what a runner script says about its own run, in its first comment lines (the
// header ends at the first line that is neither blank nor a comment):
//
//   # options: --scene Game --fresh-data
//       options for the run, as on the command line; only `RunnerOptions::HeaderOptions()` are
//       taken (a script chooses its scene, device and a fresh data folder, never where the game
//       writes, its clock or its frame limit); an option given on the command line wins; the scene
//       and the device must exist
//   # needs: save.json (left by a run of main-road.txt on the same data folder)
//       a file the data folder must hold; without it the run stops before it boots, saying what
//       the script needs and why (the text after the file name)
//
// Other comment lines are the script's description. Several `needs` lines may follow each other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"
#include "Platform/Runner/RunnerOptions.h"

namespace platform {

struct ScriptHeader {
    struct Need {
        std::string file;  // a name inside the data folder
        std::string why;   // may be empty
        int line = 0;
    };

    RunnerOptions options;  // `given` holds the options the header set
    std::vector<Need> needs;

    // Reads the header of a script; the error names the line (`file` is left for the caller).
    static Result<ScriptHeader> Read(std::string_view text);
};

}  // namespace platform
