// The `game` executable: runs the game headless (see Platform/Runner/GameRunner.h).
#include <iostream>

#include "Platform/Runner/GameRunner.h"

// Bad arguments print the parse error and the usage text to stderr and end with status 2;
// otherwise the exit status is whatever Run returns.
int main(int argc, char** argv) {
    platform::Result<platform::RunnerOptions> options = platform::RunnerOptions::Parse(argc, argv);
    if (!options) {
        std::cerr << "game: " << options.error().ToString() << "\n" << platform::RunnerOptions::Usage();
        return 2;
    }
    platform::GameRunner::InstallSignalHandlers();
    platform::GameRunner runner(std::move(*options), std::cout, std::cerr);
    return runner.Run();
}
