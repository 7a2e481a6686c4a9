// The runner's script interpreter on any bytes, as a --script file over the game's own scenes
// (the splash scene first, as the game boots), at most 300 frames. The run ends with exit code 0
// or 1, never another; a failed run says where ("<file>:<line>: ...") on the error stream; a run
// that passed counts no failed expectation.
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "Platform/Runner/GameRunner.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    RunnerOptions options;
    options.dataDir = fuzz::PrivateDataFolder();
    options.scriptFile = *options.dataDir + "/fuzz-script.txt";
    options.frames = 300;
    options.console = false;
    std::ofstream(options.scriptFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ostringstream out, err;
    GameRunner::ClearStop();
    int code;
    {
        GameRunner runner(options, out, err);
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
