#include "Platform/Runner/GameRunner.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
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

extern "C" void OnStopSignal(int signal) {
    GameRunner::RequestStop(signal);
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr double kRealtimeFrame = 1.0 / 60.0;

}  // namespace

void GameRunner::RequestStop(int signal) {
    g_stopSignal = signal == 0 ? -1 : signal;
}
int GameRunner::stopSignal() {
    return g_stopSignal;
}
void GameRunner::ClearStop() {
    g_stopSignal = 0;
}

void GameRunner::InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read of standard input returns, and the run ends
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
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
    booted_ = false;
    world_.reset();
    Preferences::Save();
}

bool GameRunner::Restart() {
    Shutdown();
    return Boot();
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
    world_->Frame();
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

int GameRunner::RunFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (!Step()) break;
    return 0;
}

int GameRunner::Run() {
    if (options_.help) {
        out_ << RunnerOptions::Usage();
        return 0;
    }
    if (options_.version) {
        out_ << Application::version() << "\n";
        return 0;
    }
    if (options_.console)
        Log::SetConsole(true, options_.quiet ? LogLevel::Warning : LogLevel::Info);
    else
        Log::SetConsole(false);

    std::optional<std::string> script;
    if (!options_.scriptFile.empty()) {
        script = Files::ReadFileAt(options_.scriptFile);
        if (!script) {
            err_ << "Cannot read the script " << options_.scriptFile << ".\n";
            return 2;
        }
    } else if (!options_.interactive && options_.frames < 0) {
        script = Files::ReadFileAt(Files::Join(Files::AssetsFolder(), "Demo/main-road.txt"));
    }

    int code;
    if (!Boot()) {
        code = 1;
    } else if (script) {
        code = ScriptInterpreter(*this).RunScript(*script);
    } else if (options_.interactive) {
        code = ScriptInterpreter(*this).RunInteractive(std::cin);
    } else {
        code = RunFrames(options_.frames >= 0 ? options_.frames : kDefaultFrames);
    }
    Shutdown();
    if (g_stopSignal > 0) return 128 + g_stopSignal;
    return code;
}

}  // namespace platform
