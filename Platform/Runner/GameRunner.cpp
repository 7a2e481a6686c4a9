/*
 * Takes one run of the game from its options to an exit code: it prepares the data folder, boots a
 * world, drives it by script, prompt or frame count, shuts it down and prints a summary. `Step`
 * runs a single frame and first asks `ShouldStop`, where stop signals, quit requests and frame
 * limits meet. The signal handlers share only the global flags below with the rest; `Busy` marks
 * engine work in them so that the watchdog can tell a stuck frame from a run that is winding down.
 * `Shutdown` keeps the last world's figures, because the summary is printed after that world is
 * gone.
 */
#include "Platform/Runner/GameRunner.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "Platform/App/Application.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Files/Files.h"
#include "Platform/Input/InputService.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Quality/DeviceProfiles.h"
#include "Platform/Runner/LineEditor.h"
#include "Platform/Runner/ScriptHeader.h"
#include "Platform/Runner/ScriptInterpreter.h"
#include "Platform/Scenes/SceneManager.h"
#include "Platform/Scenes/SceneRegistry.h"

namespace platform {
namespace {

// 0 while nobody asked for a stop, the signal's number after a real signal, and -1 for a stop
// requested in code without one. Tests for `> 0` therefore mean a real signal.
volatile std::sig_atomic_t g_stopSignal = 0;
// The stuck-game watchdog: whether engine work (a frame, boot, teardown) is under way, a counter
// bumped whenever a piece of it ends, and that counter's value when the stop signal came.
volatile std::sig_atomic_t g_busy = 0;
volatile std::sig_atomic_t g_progress = 0;
volatile std::sig_atomic_t g_progressAtSignal = 0;
volatile std::sig_atomic_t g_handlersInstalled = 0;
// The interactive prompt is waiting for a line, and a Ctrl-C came while it was.
volatile std::sig_atomic_t g_atPrompt = 0;
volatile std::sig_atomic_t g_lineCancel = 0;

// Runs inside signal handlers, so it uses plain `write` and no buffered stream, whose state the
// signal may have interrupted halfway. A partial write continues with the rest, an interrupted one
// is retried, and any other failure gives up quietly.
void WriteError(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    while (n > 0) {
        ssize_t w = ::write(STDERR_FILENO, text, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR) continue;
            return;
        }
        text += w;
        n -= static_cast<size_t>(w);
    }
}

// `_exit` skips destructors, exit handlers and stream flushing, none of which may run in a signal
// handler.
[[noreturn]] void StopAtOnce(int signal, const char* why) {
    WriteError("\ngame: ");
    WriteError(why);
    WriteError("; stopped at once (nothing saved).\n");
    ::_exit(128 + signal);
}

extern "C" void OnStopSignal(int signal) {
    // At the prompt a first Ctrl-C only cancels the line being typed; once a stop is pending it
    // falls through and counts as a stop signal.
    if (signal == SIGINT && g_atPrompt && g_stopSignal == 0) {
        g_lineCancel = 1;
        return;
    }
    // A pending -1 does not count as a first signal: the real signal replaces it and still gets an
    // orderly quit.
    if (g_stopSignal > 0) StopAtOnce(signal, "a second stop signal");
    g_stopSignal = signal;
    g_progressAtSignal = g_progress;
    ::alarm(GameRunner::kStuckSeconds);
}

extern "C" void OnWatchdog(int) {
    if (g_stopSignal <= 0) return;
    // Stuck means the same piece of work is still running. If the signal came at progress 7 and
    // the counter is still 7 with `g_busy` set, the process ends; at 8 the new value is noted and
    // the alarm is set again.
    if (g_busy && g_progress == g_progressAtSignal)
        StopAtOnce(g_stopSignal,
                   "the game was stuck: the frame under way had not ended 3 s after the stop signal");
    // The run moved on: its orderly quit is under way. Look again later.
    g_progressAtSignal = g_progress;
    ::alarm(GameRunner::kStuckSeconds);
}

// The steady clock never jumps when the system time is changed. Its zero point is arbitrary, so
// only differences between two readings mean anything.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr double kRealtimeFrame = 1.0 / 60.0;

// Reads a script; nullopt with the reason when it cannot.
std::optional<std::string> ReadScript(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    // With an `error_code` the status query reports failure through its result and does not throw.
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        why = "not found";
        return std::nullopt;
    }
    // Checked before opening, because opening a folder for reading can succeed on Unix and fail
    // only at the first read.
    if (fs::is_directory(st)) {
        why = "it is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("not readable (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "not readable (a read error)";
        return std::nullopt;
    }
    return text;
}

}  // namespace

// Marks engine work for the watchdog for as long as it lives. Guards must not be nested: the inner
// one would clear `g_busy` while the outer work still runs. `Restart` keeps to this by holding no
// guard of its own around `Shutdown` and `Boot`.
struct GameRunner::Busy {
    Busy() { g_busy = 1; }
    ~Busy() {
        g_busy = 0;
        g_progress = g_progress + 1;
    }
};

void GameRunner::RequestStop(int signal) {
    // 0 would read as no stop at all, so it is stored as -1, which ends the run but leaves its
    // exit code alone.
    g_stopSignal = signal == 0 ? -1 : signal;
}
int GameRunner::stopSignal() {
    return g_stopSignal;
}
void GameRunner::ClearStop() {
    // Cancels the watchdog's alarm along with the stop. Without installed handlers the alarm is
    // left untouched, as it could belong to someone else in the process.
    if (g_handlersInstalled) ::alarm(0);
    g_stopSignal = 0;
}

void GameRunner::SetAtPrompt(bool atPrompt) {
    g_atPrompt = atPrompt ? 1 : 0;
}
bool GameRunner::LineCancelRequested() {
    return g_lineCancel != 0;
}
// Reads and clears the flag, so one Ctrl-C cancels one line.
bool GameRunner::TakeLineCancel() {
    bool was = g_lineCancel != 0;
    g_lineCancel = 0;
    return was;
}

void GameRunner::InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read of standard input returns, and the run ends
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    struct sigaction wd {};
    wd.sa_handler = OnWatchdog;
    sigemptyset(&wd.sa_mask);
    // Unlike a stop signal, the watchdog's tick should not disturb a read under way, so
    // interrupted calls are restarted.
    wd.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &wd, nullptr);
    // A write past the file size limit then fails with an error the writer can handle; by default
    // this signal would kill the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    g_handlersInstalled = 1;
}

GameRunner::GameRunner(RunnerOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)),
      out_(out),
      err_(err),
      startedAt_(WallSeconds()),
      callbackCalls_(std::make_shared<std::vector<std::pair<std::string, int>>>()) {
    // The sink holds this runner's address, so the destructor must remove it.
    logSink_ = Log::AddSink([this](const LogEntry& e) { logLines_.push_back(e.message); });
}

ScriptValueContext GameRunner::ValueContext() {
    ScriptValueContext c;
    c.world = world_.get();
    // The counts outlive the runner's world (a callback may be kept and called later), never the
    // calls: a callback called after the runner is gone only logs.
    std::weak_ptr<std::vector<std::pair<std::string, int>>> calls = callbackCalls_;
    c.callback = [calls](const std::string& name) -> std::function<void()> {
        // The first call inserts the name with 0 and raises it to 1, the second logs 2. Once the
        // runner is gone the list cannot be locked, and each call logs 1.
        return [calls, name] {
            int n = 1;
            if (auto list = calls.lock()) {
                auto it =
                    std::find_if(list->begin(), list->end(), [&](const auto& e) { return e.first == name; });
                if (it == list->end()) it = list->insert(list->end(), {name, 0});
                n = ++it->second;
            }
            Log::Info("[Script] callback '{0}' called ({1})", name, n);
        };
    };
    return c;
}

GameRunner::~GameRunner() {
    // Not an orderly quit: the world goes, the preferences are not written.
    world_.reset();
    // Removed after the world, so messages logged during its teardown are still collected.
    Log::RemoveSink(logSink_);
}

// Order matters: preferences are read from the data folder, so that is set first, and both are
// ready before the world is made. Returns false when the first scene fails to load, leaving the
// world in place for `Shutdown`.
bool GameRunner::Boot() {
    Busy busy;
    if (!options_.device.empty()) DeviceProfiles::Select(options_.device);
    Files::SetDataFolder(Files::ResolveDataFolder(options_.dataDir));
    Preferences::Load();
    WorldOptions wo;
    wo.realtime = options_.realtime;
    world_ = std::make_unique<World>(wo);
    if (options_.noKeyboard) world_->Service<InputService>().SetKeyboardPresent(false);
    // The world services that outlive scenes are ready before the first scene activates: the
    // dialogue package's Lua state and databases are made here, not in the first scene that
    // happens to ask for them.
    world_->Service<dialogue::DialogueSystem>();
    // Set before the scene loads, so that a failed first scene still gets a full `Shutdown`.
    booted_ = true;
    nextFrameAt_ = WallSeconds();
    AsyncOperationPtr op = world_->Service<SceneManager>().LoadNow(options_.scene);
    if (op->failed()) {
        err_ << "The first scene '" << options_.scene << "' did not load.";
        // The list of scenes is printed only for an unknown name; a known scene that failed to
        // load gets just the first sentence.
        if (!SceneRegistry::SceneExists(options_.scene)) {
            std::vector<std::string> scenes = SceneRegistry::SceneNames();
            err_ << " No scene is named '" << options_.scene << "'"
                 << NameSuggestions::Hint(options_.scene, scenes, 0) << " (the scenes: ";
            for (size_t i = 0; i < scenes.size(); ++i) err_ << (i ? ", " : "") << scenes[i];
            err_ << ").";
        }
        err_ << "\n";
        return false;
    }
    return true;
}

// Does nothing unless a boot is outstanding, so calling it twice, or after a run that never
// booted, is harmless. The world's figures are copied out before it goes, and preferences are
// saved last so that values set during teardown are written too.
void GameRunner::Shutdown() {
    if (!booted_) return;
    Busy busy;
    booted_ = false;
    if (world_) {
        Scene* s = world_->activeScene();
        lastScene_ = s ? s->name() : std::string();
        lastTime_ = world_->time().time;
        lastRealtime_ = world_->time().realtime;
        lastFrames_ = world_->time().frameCount;
    }
    world_.reset();
    Preferences::Save();
}

// `framesRun_` is not reset, so a frame limit covers the whole run and not each world separately.
bool GameRunner::Restart() {
    Shutdown();
    ++restarts_;
    return Boot();
}

bool GameRunner::ShouldStop() const {
    if (g_stopSignal != 0) return true;
    if (!world_) return true;
    if (Application::IsQuitRequested()) return true;
    // The limit is checked here only for script and interactive runs, where commands decide how
    // many frames to step; a plain run gets its count from `RunFrames`. A negative value means no
    // limit.
    return options_.frames >= 0 && (!options_.scriptFile.empty() || options_.interactive) &&
           framesRun_ >= options_.frames;
}

// Returns false without running a frame when the run should stop. A stop that arrives during a
// frame lets that frame finish and takes effect at the next call. A step of 0 or less leaves the
// step length to the world.
bool GameRunner::Step(double unscaledStep) {
    if (ShouldStop()) return false;
    {
        // The guard ends with this block, so the sleep in `Pace` never counts as engine work.
        Busy busy;
        if (unscaledStep > 0)
            world_->Frame(unscaledStep);
        else
            world_->Frame();
    }
    ++framesRun_;
    if (options_.realtime) Pace();
    return true;
}

// Sleeps until a deadline that advances by 1/60 s a frame, so small delays even out. A 5 ms frame
// sleeps about 11.7 ms; a 20 ms frame does not sleep and leaves 13.3 ms for the next; after a 50
// ms frame the schedule restarts from now.
void GameRunner::Pace() {
    nextFrameAt_ += kRealtimeFrame;
    double now = WallSeconds();
    if (nextFrameAt_ < now - kRealtimeFrame) nextFrameAt_ = now;  // fell behind: do not rush to catch up
    if (nextFrameAt_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
}

std::string GameRunner::StatusLine() const {
    if (!world_) return "no world";
    const TimeState& t = world_->time();
    Scene* s = world_->activeScene();
    return "scene=" + (s ? s->name() : std::string()) + " frame=" + std::to_string(t.frameCount) +
           " time=" + FormatTime(t.time) + " realtime=" + FormatTime(t.realtime) +
           " timeScale=" + FormatFloat(t.timeScale);
}

std::string GameRunner::FormatTime(double seconds) const {
    // Only realtime runs are rounded, 12.345678 to 12.346; other times are passed on unrounded.
    if (!options_.realtime) return FormatDouble(seconds);
    // The wall clock's times carry noise in their last digits: milliseconds are what they say.
    return FormatDouble(std::round(seconds * 1000.0) / 1000.0);
}

// Reads the live world if there is one, else the figures `Shutdown` kept. A script with a bad
// header gets its summary before any boot, so its scene shows as none.
std::string GameRunner::Summary(const std::string& script, int exitCode) const {
    std::string scene = lastScene_;
    double time = lastTime_, realtime = lastRealtime_;
    int64_t frames = lastFrames_;
    if (world_) {
        Scene* s = world_->activeScene();
        scene = s ? s->name() : std::string();
        time = world_->time().time;
        realtime = world_->time().realtime;
        frames = world_->time().frameCount;
    }
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.2f", WallSeconds() - startedAt_);
    std::ostringstream s;
    s << "== run summary\n"
      << "script:        " << (script.empty() ? std::string("none") : script) << "\n"
      << "expectations:  " << expectationsHeld_ << " held, " << expectationsFailed_ << " failed\n";
    if (commandsFailed_ > 0) s << "commands:      " << commandsFailed_ << " failed (see the lines above)\n";
    s << "frames:        " << frames;
    // The world's frame count restarts with each world while `framesRun_` goes on, so both are
    // shown after a restart: a count of 20 after 100 earlier steps gives 120 in the run.
    if (restarts_ > 0)
        s << " since the last restart (" << framesRun_ << " in the run, " << restarts_ << " restart"
          << (restarts_ == 1 ? "" : "s") << ")";
    s << "\n"
      << "game time:     " << FormatTime(time) << " s\n"
      << "real time:     " << FormatTime(realtime) << " s (wall clock " << wall << " s)\n"
      << "active scene:  " << (scene.empty() ? std::string("none") : scene) << "\n"
      << "data folder:   " << Files::DataFolder()
      << (freshFolder_.empty() ? "" : " (made for this run, removed at its end)") << "\n"
      << "result:        " << (exitCode == 0 ? "passed" : "FAILED") << " (exit code " << exitCode << ")\n";
    return s.str();
}

// Returns 0 even when a stop cuts it short; `Run` turns a stop signal into the exit code.
int GameRunner::RunFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (!Step()) break;
    return 0;
}

// Gives the script, or nothing, which has two meanings: with `code` still 0 there is simply no
// script to run, otherwise the run must end with it (2 for an unreadable file, 1 for a bad
// header). Options from the header are merged into `options_`, so this must come before anything
// that acts on them.
std::optional<std::string> GameRunner::LoadScript(std::string& label, int& code) {
    std::optional<std::string> script;
    if (!options_.scriptFile.empty()) {
        std::string why;
        label = options_.scriptFile;
        script = ReadScript(options_.scriptFile, why);
        if (!script) {
            err_ << "game: cannot read the script '" << options_.scriptFile << "': " << why << ".\n";
            code = 2;
            return std::nullopt;
        }
    } else if (!options_.interactive && options_.frames < 0 && !options_.sceneGiven) {
        // The demo runs only when no script, prompt, frame count or scene was asked for. If it
        // cannot be read, that is no error: the reason is dropped and the run falls back to the
        // default frame count.
        std::string demo = Files::Join(Files::AssetsFolder(), "Demo/main-road.txt");
        std::string why;
        script = ReadScript(demo, why);
        if (script) label = demo;
    }
    if (!script) return script;
    Result<ScriptHeader> header = ScriptHeader::Read(*script);
    if (!header) {
        // A fault of the script, like a bad command line in it.
        err_ << header.error().InFile(label).ToString() << "\n";
        code = 1;
        out_ << Summary(label, code);
        return std::nullopt;
    }
    options_.TakeFrom(header->options);
    needs_ = header->needs;
    return script;
}

// An empty device name means none was asked for and passes. It runs after `LoadScript`, so it sees
// the options with the header's merged in.
bool GameRunner::CheckNames() {
    if (!options_.device.empty() && !DeviceProfiles::Find(options_.device)) {
        std::vector<std::string> models;
        for (const DeviceProfile& p : DeviceProfiles::All()) models.push_back(p.model);
        err_ << "game: no device profile is named '" << options_.device << "'"
             << NameSuggestions::Hint(options_.device, models, 0) << " (the devices: ";
        for (size_t i = 0; i < models.size(); ++i) err_ << (i ? ", " : "") << models[i];
        err_ << ")\n";
        return false;
    }
    return true;
}

int GameRunner::RunInteractive() {
    out_ << "Interactive: type commands, 'help' lists them, 'quit' or end of input ends the run.\n";
    ScriptInterpreter interpreter(*this);
    // Without a usable line editor, plain lines are read from standard input through the same
    // interpreter.
    if (LineEditor::Usable()) {
        out_ << "(Tab completes commands, object paths, types and members; the arrow keys recall earlier "
                "lines;\n"
                " Ctrl-C clears the line, Ctrl-D ends the run.)\n"
             << std::flush;
        LineEditor editor(*this);
        return interpreter.RunInteractive(editor);
    }
    StreamLines lines(std::cin, out_);
    return interpreter.RunInteractive(lines);
}

// Exit codes: 0 for success, 1 when the script, its needs or the boot fail, 2 when the options or
// data folder prevent a start, and 128 plus the number after a stop signal.
int GameRunner::Run() {
    if (options_.help) {
        out_ << RunnerOptions::Help();
        return 0;
    }
    if (options_.version) {
        out_ << Application::version() << "\n";
        return 0;
    }
    startedAt_ = WallSeconds();

    std::string scriptLabel;
    int code = 0;
    std::optional<std::string> script = LoadScript(scriptLabel, code);
    // Tests `code` and not `script`, because a run without a script is valid.
    if (code != 0) return code;
    if (options_.console)
        Log::SetConsole(true, options_.quiet ? LogLevel::Warning : LogLevel::Info);
    else
        Log::SetConsole(false);
    if (!CheckNames()) return 2;

    // The data folder must exist before the game relies on it for its saves.
    if (options_.freshData) {
        std::string pattern = (std::filesystem::temp_directory_path() / "rpg-game-run-XXXXXX").string();
        // `mkdtemp` replaces the X's inside the string, which then holds the new folder's name.
        if (::mkdtemp(pattern.data()) == nullptr) {
            err_ << "game: a fresh data folder cannot be made below '"
                 << std::filesystem::temp_directory_path().string() << "': " << std::strerror(errno) << ".\n";
            return 2;
        }
        freshFolder_ = pattern;
        // `Boot` resolves the folder again from the options, also after a restart, so the new path
        // has to be stored there.
        options_.dataDir = freshFolder_;
    }
    Files::SetDataFolder(Files::ResolveDataFolder(options_.dataDir));
    if (std::string why; !Files::CreateDataFolder(why)) {
        err_ << "game: the data folder '" << Files::DataFolder() << "' cannot be created: " << why << ".\n";
        return 2;
    }
    if (int removed = Files::RemoveLeftoverTemporaries(); removed > 0)
        Log::Info("[Files] Removed {0} temporary file(s) that interrupted writes left in {1}.", removed,
                  Files::DataFolder());

    // The loop goes on after a missing file, so one run reports them all, and the world is not
    // booted for a script that cannot work.
    bool ready = true;
    for (const ScriptHeader::Need& need : needs_) {
        if (Files::Exists(need.file)) continue;
        err_ << scriptLabel << ":" << need.line << ": this script needs '" << need.file
             << "' in the data folder '" << Files::DataFolder() << "'"
             << (need.why.empty() ? std::string() : " (" + need.why + ")") << ", and there is none there.\n";
        ready = false;
    }

    if (!ready) {
        code = 1;
    } else if (!Boot()) {
        code = 1;
    } else if (script) {
        code = ScriptInterpreter(*this).RunScript(*script, scriptLabel);
    } else if (options_.interactive) {
        code = RunInteractive();
    } else {
        code = RunFrames(options_.frames >= 0 ? options_.frames : kDefaultFrames);
    }
    Shutdown();
    // A real signal overrides even a failed result: SIGINT (2) gives 130, SIGTERM (15) gives 143.
    // A stop requested as -1 keeps the code.
    if (g_stopSignal > 0) code = 128 + g_stopSignal;
    out_ << Summary(scriptLabel, code);
    // Removed only now, because `Shutdown` still saves the preferences. A failed removal is
    // ignored and does not change the result.
    if (!freshFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(freshFolder_, ec);
    }
    return code;
}

}  // namespace platform
