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
#include "Platform/Files/Files.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Quality/DeviceProfiles.h"
#include "Platform/Runner/ScriptInterpreter.h"
#include "Platform/Scenes/SceneManager.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
// The stuck-game watchdog: whether engine work (a frame, boot, teardown) is under way, a counter
// bumped whenever a piece of it ends, and that counter's value when the stop signal came.
volatile std::sig_atomic_t g_busy = 0;
volatile std::sig_atomic_t g_progress = 0;
volatile std::sig_atomic_t g_progressAtSignal = 0;
volatile std::sig_atomic_t g_handlersInstalled = 0;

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

[[noreturn]] void StopAtOnce(int signal, const char* why) {
    WriteError("\ngame: ");
    WriteError(why);
    WriteError("; stopped at once (nothing saved).\n");
    ::_exit(128 + signal);
}

extern "C" void OnStopSignal(int signal) {
    if (g_stopSignal > 0) StopAtOnce(signal, "a second stop signal");
    g_stopSignal = signal;
    g_progressAtSignal = g_progress;
    ::alarm(GameRunner::kStuckSeconds);
}

extern "C" void OnWatchdog(int) {
    if (g_stopSignal <= 0) return;
    if (g_busy && g_progress == g_progressAtSignal)
        StopAtOnce(g_stopSignal,
                   "the game was stuck: the frame under way had not ended 3 s after the stop signal");
    // The run moved on: its orderly quit is under way. Look again later.
    g_progressAtSignal = g_progress;
    ::alarm(GameRunner::kStuckSeconds);
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr double kRealtimeFrame = 1.0 / 60.0;

// Reads a script; nullopt with the reason when it cannot.
std::optional<std::string> ReadScript(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        why = "not found";
        return std::nullopt;
    }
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

struct GameRunner::Busy {
    Busy() { g_busy = 1; }
    ~Busy() {
        g_busy = 0;
        g_progress = g_progress + 1;
    }
};

void GameRunner::RequestStop(int signal) {
    g_stopSignal = signal == 0 ? -1 : signal;
}
int GameRunner::stopSignal() {
    return g_stopSignal;
}
void GameRunner::ClearStop() {
    if (g_handlersInstalled) ::alarm(0);
    g_stopSignal = 0;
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
    wd.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &wd, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    g_handlersInstalled = 1;
}

GameRunner::GameRunner(RunnerOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
    logSink_ = Log::AddSink([this](const LogEntry& e) { logLines_.push_back(e.message); });
}

GameRunner::~GameRunner() {
    // Not an orderly quit: the world goes, the preferences are not written.
    world_.reset();
    Log::RemoveSink(logSink_);
}

bool GameRunner::Boot() {
    Busy busy;
    if (!options_.device.empty()) DeviceProfiles::Select(options_.device);
    Files::SetDataFolder(Files::ResolveDataFolder(options_.dataDir));
    Preferences::Load();
    WorldOptions wo;
    wo.realtime = options_.realtime;
    world_ = std::make_unique<World>(wo);
    booted_ = true;
    nextFrameAt_ = WallSeconds();
    AsyncOperationPtr op = world_->Service<SceneManager>().LoadNow(options_.scene);
    if (op->failed()) {
        err_ << "The first scene '" << options_.scene << "' did not load.\n";
        return false;
    }
    return true;
}

void GameRunner::Shutdown() {
    if (!booted_) return;
    Busy busy;
    booted_ = false;
    if (world_) {
        Scene* s = world_->activeScene();
        lastScene_ = s ? s->name() : std::string();
        lastTime_ = world_->time().time;
        lastRealtime_ = world_->time().realtime;
    }
    world_.reset();
    Preferences::Save();
}

bool GameRunner::Restart() {
    Shutdown();
    return Boot();
}

void GameRunner::BeginRun() {
    framesRun_ = 0;
    expectationsHeld_ = 0;
    expectationsFailed_ = 0;
    logLines_.clear();
    startedAt_ = WallSeconds();
}

bool GameRunner::ShouldStop() const {
    if (g_stopSignal != 0) return true;
    if (!world_) return true;
    if (Application::IsQuitRequested()) return true;
    return options_.frames >= 0 && (!options_.scriptFile.empty() || options_.interactive) &&
           framesRun_ >= options_.frames;
}

bool GameRunner::Step() {
    if (ShouldStop()) return false;
    {
        Busy busy;
        world_->Frame();
    }
    ++framesRun_;
    if (options_.realtime) Pace();
    return true;
}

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
           " time=" + FormatDouble(t.time) + " realtime=" + FormatDouble(t.realtime) +
           " timeScale=" + FormatFloat(t.timeScale);
}

std::string GameRunner::Summary(const std::string& script, int exitCode) const {
    std::string scene = lastScene_;
    double time = lastTime_, realtime = lastRealtime_;
    if (world_) {
        Scene* s = world_->activeScene();
        scene = s ? s->name() : std::string();
        time = world_->time().time;
        realtime = world_->time().realtime;
    }
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.2f", WallSeconds() - startedAt_);
    std::ostringstream s;
    s << "== run summary\n"
      << "script:        " << (script.empty() ? std::string("none") : script) << "\n"
      << "expectations:  " << expectationsHeld_ << " held, " << expectationsFailed_ << " failed\n"
      << "frames:        " << framesRun_ << "\n"
      << "game time:     " << FormatDouble(time) << " s\n"
      << "real time:     " << FormatDouble(realtime) << " s (wall clock " << wall << " s)\n"
      << "active scene:  " << (scene.empty() ? std::string("none") : scene) << "\n"
      << "data folder:   " << Files::DataFolder() << "\n"
      << "result:        " << (exitCode == 0 ? "passed" : "FAILED") << " (exit code " << exitCode << ")\n";
    return s.str();
}

int GameRunner::RunFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (!Step()) break;
    return 0;
}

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
    if (options_.console)
        Log::SetConsole(true, options_.quiet ? LogLevel::Warning : LogLevel::Info);
    else
        Log::SetConsole(false);

    std::optional<std::string> script;
    std::string scriptLabel;
    if (!options_.scriptFile.empty()) {
        std::string why;
        scriptLabel = options_.scriptFile;
        script = ReadScript(options_.scriptFile, why);
        if (!script) {
            err_ << "game: cannot read the script '" << options_.scriptFile << "': " << why << ".\n";
            return 2;
        }
    } else if (!options_.interactive && options_.frames < 0 && !options_.sceneGiven) {
        std::string demo = Files::Join(Files::AssetsFolder(), "Demo/main-road.txt");
        std::string why;
        script = ReadScript(demo, why);
        if (script) scriptLabel = demo;
    }

    // The data folder must exist before the game relies on it for its saves.
    Files::SetDataFolder(Files::ResolveDataFolder(options_.dataDir));
    if (std::string why; !Files::CreateDataFolder(why)) {
        err_ << "game: the data folder '" << Files::DataFolder() << "' cannot be created: " << why << ".\n";
        return 2;
    }
    if (int removed = Files::RemoveLeftoverTemporaries(); removed > 0)
        Log::Info("[Files] Removed {0} temporary file(s) that interrupted writes left in {1}.", removed,
                  Files::DataFolder());

    int code;
    if (!Boot()) {
        code = 1;
    } else if (script) {
        code = ScriptInterpreter(*this).RunScript(*script, scriptLabel);
    } else if (options_.interactive) {
        out_ << "Interactive: type commands, 'help' lists them, 'quit' or end of input ends the run.\n";
        code = ScriptInterpreter(*this).RunInteractive(std::cin);
    } else {
        code = RunFrames(options_.frames >= 0 ? options_.frames : kDefaultFrames);
    }
    Shutdown();
    if (g_stopSignal > 0) code = 128 + g_stopSignal;
    out_ << Summary(scriptLabel, code);
    return code;
}

}  // namespace platform
