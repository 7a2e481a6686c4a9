// The runner on any bytes as a --script file (header and commands) over the game's own scenes (the
// splash scene first, as the game boots, unless the header names another), at most 300 frames. The
// run ends with exit code 0 or 1, never another; a failed run says where ("<file>:<line>: ...") on
// the error stream; a run that passed counts no failed expectation.
//
// Each input is a whole run of its own, as the game runs it: a new world on an empty data folder,
// with the process-wide state a run does not own (the random stream, the cursor, the device
// profile) started again first, so an input that breaks a rule breaks it again when run alone.
//
// libFuzzer's entropic schedule is off for this target (`-entropic=0` is added to its command line,
// where a later flag still wins): its bookkeeping per feature that a run of the whole game touches
// cost more than the run itself.
#include <fstream>
#include <sstream>
#include <vector>

#include "FuzzSupport.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Quality/DeviceProfiles.h"
#include "Platform/Random/Random.h"
#include "Platform/Runner/GameRunner.h"

using namespace platform;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char noEntropic[] = "-entropic=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, noEntropic);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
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
