/*
 * Starts the link opener when launching is enabled. Launch checks the process-wide settings, then
 * calls the installed spawner or SpawnDetached, and logs a failed start.
 */
#include "Platform/App/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "Platform/Core/Log.h"

extern char** environ;

namespace platform {

namespace {

struct OpenerSettings {
    bool launch = false;
    UrlOpener::Spawner spawner;
};

OpenerSettings& Settings() {
    static OpenerSettings s;
    return s;
}

}  // namespace

void UrlOpener::SetLaunchEnabled(bool enabled) {
    Settings().launch = enabled;
}
bool UrlOpener::launchEnabled() {
    return Settings().launch;
}
void UrlOpener::SetSpawner(Spawner spawner) {
    Settings().spawner = std::move(spawner);
}

bool UrlOpener::Launch(const std::string& url) {
    if (!Settings().launch) return false;
    const std::vector<std::string> args{url};
    // An empty std::function tests false, which selects SpawnDetached.
    bool started = Settings().spawner ? Settings().spawner(kProgram, args) : SpawnDetached(kProgram, args);
    if (!started) Log::Error("Could not start the link opener \"{0}\"", kProgram);
    return started;
}

bool UrlOpener::SpawnDetached(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers aim into owned, so it must be completely filled before this loop and outlive
    // the spawn; for one link argv is program, link, null.
    for (std::string& s : owned) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number, 0 meaning that the child was
    // created.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener may stay until the launched application exits: wait for it off the main thread.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would stay a zombie while the app runs; pid is
        // captured by value because SpawnDetached may have returned by then.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform
