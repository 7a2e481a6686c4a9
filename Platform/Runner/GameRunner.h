// `GameRunner`: runs the game headless: boots the engine on a data folder, loads the first scene
// and runs frames, by count, by script or from interactive input, then quits in order.
//
// Boot: the device profile is selected, the data folder set, the preferences read from it, a new
// world made (fixed 1/64 s clock, or the wall clock paced to 60 frames a second with --realtime)
// and the first scene loaded before frame 1 (`SceneManager::LoadFirstScene`).
//
// Orderly quit (`Shutdown`), whatever ends the run (the end of a script or of interactive input,
// `quit`, --frames reached, `Application::Quit`, SIGINT or SIGTERM): the world is torn down, then
// the preferences are saved. Nothing else saves them: a run that crashes writes nothing. The quit
// flag and the signal flag are checked between frames, never inside one.
//
// Without --script, --frames or --interactive the runner plays "<assets>/Demo/main-road.txt" when
// that file exists, and otherwise runs 600 frames.
//
// Exit codes: 0 success; 1 a failed expectation, a bad script command or a first scene that did not
// load; 2 a usage error or an unreadable script; 128 + the signal number after SIGINT or SIGTERM.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Runner/RunnerOptions.h"

namespace platform {

class GameRunner {
public:
    static constexpr int kDefaultFrames = 600;

    GameRunner(RunnerOptions options, std::ostream& out, std::ostream& err);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // The whole run; returns the exit code.
    int Run();

    // ---- pieces, for the script interpreter and tests
    // Sets the data folder and device, reads the preferences, makes the world and loads the first
    // scene. False (with a message) when the first scene did not load; the world then exists.
    bool Boot();
    // Orderly quit: the world is torn down, then the preferences are saved. Does nothing twice.
    void Shutdown();
    // Shutdown, then a new boot on the same data folder.
    bool Restart();
    // Runs one frame; false, without running it, once the run has to stop.
    bool Step();
    bool ShouldStop() const;

    World* world() const { return world_.get(); }
    const RunnerOptions& options() const { return options_; }
    // Every log line written since the runner was made.
    const std::vector<std::string>& logLines() const { return logLines_; }
    int64_t framesRun() const { return framesRun_; }
    // "scene=Game frame=12 time=0.1875 realtime=0.1875 timeScale=1"
    std::string StatusLine() const;
    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }

    // For signal handlers (async-signal-safe): ends the run after the current frame.
    static void RequestStop(int signal);
    static int stopSignal();
    static void ClearStop();
    static void InstallSignalHandlers();

private:
    int RunFrames(int64_t n);
    void Pace();

    RunnerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<World> world_;
    std::vector<std::string> logLines_;
    int logSink_ = 0;
    int64_t framesRun_ = 0;
    bool booted_ = false;
    double nextFrameAt_ = 0;
};

}  // namespace platform
