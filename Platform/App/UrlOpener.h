// `UrlOpener`: hands a checked link to the device's link opener as an argument vector: the program
// "xdg-open" with the link as its one argument, started with posix_spawnp (never through a shell, so
// nothing in the link is interpreted). Headless runs do not start anything by default: launching is
// a setting (`SetLaunchEnabled`), off until the runner turns it on. Tests replace the spawner to see
// exactly what would be started.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class UrlOpener {
public:
    // Starts `program` with `args` (not including the program itself); true when it was started.
    using Spawner = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

    static constexpr const char* kProgram = "xdg-open";

    static void SetLaunchEnabled(bool enabled);
    static bool launchEnabled();
    // Null restores the default (posix_spawnp, the child reaped in the background).
    static void SetSpawner(Spawner spawner);

    // Starts the opener for `url` when launching is enabled; `url` must already be checked.
    static bool Launch(const std::string& url);

    static bool SpawnDetached(const std::string& program, const std::vector<std::string>& args);
};

}  // namespace platform
