// `GameRunner`: runs the game headless: boots the engine on a data folder, loads the first scene
// and runs frames, by count, by script or from interactive input, then quits in order.
//
// Boot: the device profile is selected, the data folder set, the preferences read from it, a new
// world made (fixed 1/64 s clock, or the wall clock paced to 60 frames a second with --realtime)
// and the first scene loaded before frame 1 (`SceneManager::LoadFirstScene`).
//
// Start: the data folder is created (a folder that cannot be made ends the run at once with exit
// code 2, before anything is loaded), and temporary files that our own atomic writes left behind
// when a process was killed mid-write are removed from it (`Files::RemoveLeftoverTemporaries`).
//
// Orderly quit (`Shutdown`), whatever ends the run (the end of a script or of interactive input,
// `quit`, --frames reached, `Application::Quit`, SIGINT or SIGTERM): the world is torn down, then
// the preferences are saved. Nothing else saves them: a run that crashes writes nothing. The quit
// flag and the signal flag are checked between frames, never inside one. A game stuck inside a
// frame would never see them, so a second SIGINT or SIGTERM, or the first one when the frame (or
// boot, or teardown) under way has not ended `kStuckSeconds` later, ends the process at once with
// a message on the error stream and exit code 128 + the signal number; nothing is saved then.
//
// Without --script, --frames or --interactive the runner plays "<assets>/Demo/main-road.txt" when
// that file exists, and otherwise runs 600 frames. With --scene (and no script, --frames or
// --interactive) the scene runs for 600 frames with no input and the demo is not played.
//
// A script's header may set options of its run and name files it needs in the data folder
// (ScriptHeader.h); they are read before anything boots. With --fresh-data the run gets a new
// folder below the system's temporary folder, removed after the orderly quit.
//
// Interactive input from a terminal is read with line editing, history and completion
// (LineEditor.h); Ctrl-C there cancels the line being typed. From anything else (a pipe, a file)
// lines are read as they come.
//
// Every run ends with a summary on the output stream (--quiet does not silence it): the script,
// expectations held and failed, commands that failed, frames and game time of the last world
// (after `restart` the frames of the whole run too), real time, the active scene and the data
// folder. With --realtime the times are rounded to milliseconds.
//
// Exit codes: 0 success; 1 a failed expectation, a bad script command or header, a file the script
// needs that is not there, or a first scene that did not load; 2 a usage error (an unknown device
// among them), an unreadable script or a data folder that cannot be made; 128 + the signal number
// after SIGINT or SIGTERM.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Runner/RunnerOptions.h"
#include "Platform/Runner/ScriptHeader.h"
#include "Platform/Runner/ScriptValues.h"

namespace platform {

class GameRunner {
public:
    static constexpr int kDefaultFrames = 600;
    static constexpr unsigned kStuckSeconds = 3;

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
    // Runs one frame (of `unscaledStep` seconds when above 0, else the clock's own step); false,
    // without running it, once the run has to stop.
    bool Step(double unscaledStep = 0);
    bool ShouldStop() const;

    World* world() const { return world_.get(); }
    const RunnerOptions& options() const { return options_; }
    // Every log line written since the runner was made.
    const std::vector<std::string>& logLines() const { return logLines_; }
    int64_t framesRun() const { return framesRun_; }
    int restarts() const { return restarts_; }
    // "scene=Game frame=12 time=0.1875 realtime=0.1875 timeScale=1"
    std::string StatusLine() const;
    // A time as the status line and the summary show it (rounded to milliseconds with --realtime).
    std::string FormatTime(double seconds) const;
    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }
    // Expectations met so far (the interpreter counts them; the summary prints them).
    void CountExpectation(bool held) { ++(held ? expectationsHeld_ : expectationsFailed_); }
    int expectationsHeld() const { return expectationsHeld_; }
    int expectationsFailed() const { return expectationsFailed_; }
    // Commands that failed (mistyped, refused), not counting failed expectations.
    void CountFailedCommand() { ++commandsFailed_; }
    int commandsFailed() const { return commandsFailed_; }
    // What script values need: the world, and the callbacks a script passes by name (each logs
    // "[Script] callback 'NAME' called (N)" when called, N counting the calls of that name).
    ScriptValueContext ValueContext();
    // How deep `if` lines are nested in the line under way (each `then` may start another).
    int& ifDepth() { return ifDepth_; }
    // The run's closing block, as `Run` prints it.
    std::string Summary(const std::string& script, int exitCode) const;

    // For signal handlers (async-signal-safe): ends the run after the current frame; a second
    // request, or one whose frame has not ended `kStuckSeconds` later, ends the process at once.
    static void RequestStop(int signal);
    static int stopSignal();
    static void ClearStop();
    // SIGINT and SIGTERM as above; SIGXFSZ is ignored, so a write past the process's file size
    // limit fails and is reported by the write instead of ending the game.
    static void InstallSignalHandlers();
    // While the interactive prompt waits for a line, SIGINT (Ctrl-C) cancels that line instead of
    // ending the run. `TakeLineCancel` reports (once) whether it did.
    static void SetAtPrompt(bool atPrompt);
    static bool LineCancelRequested();
    static bool TakeLineCancel();

private:
    int RunFrames(int64_t n);
    // The script and its header; nullopt with the exit code when the run must end first.
    std::optional<std::string> LoadScript(std::string& label, int& code);
    // Checks --scene and --device before anything boots; false with the message printed.
    bool CheckNames();
    int RunInteractive();
    void Pace();
    // Marks engine work under way (a frame, boot, teardown) for the stuck-game watchdog.
    struct Busy;

    RunnerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<World> world_;
    std::vector<std::string> logLines_;
    int logSink_ = 0;
    int64_t framesRun_ = 0;
    bool booted_ = false;
    double nextFrameAt_ = 0;
    double startedAt_ = 0;
    int expectationsHeld_ = 0;
    int expectationsFailed_ = 0;
    int commandsFailed_ = 0;
    int restarts_ = 0;
    int ifDepth_ = 0;
    std::string freshFolder_;  // the folder --fresh-data made, removed at the end
    std::vector<ScriptHeader::Need> needs_;
    std::shared_ptr<std::vector<std::pair<std::string, int>>> callbackCalls_;
    // Filled just before the orderly quit, for the summary.
    std::string lastScene_;
    double lastTime_ = 0;
    double lastRealtime_ = 0;
    int64_t lastFrames_ = 0;
};

}  // namespace platform
