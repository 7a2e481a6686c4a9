// The `game` executable: runs the game headless (see Platform/Runner/GameRunner.h).
#include <iostream>

#include "Platform/Runner/GameRunner.h"

int main(int argc, char** argv) {
    platform::RunnerOptions options;
    std::string error;
    if (!platform::RunnerOptions::Parse(argc, argv, options, error)) {
        std::cerr << "game: " << error << "\n" << platform::RunnerOptions::Usage();
        return 2;
    }
    platform::GameRunner::InstallSignalHandlers();
    platform::GameRunner runner(std::move(options), std::cout, std::cerr);
    return runner.Run();
}
