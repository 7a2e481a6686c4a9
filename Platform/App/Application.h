// `Application`: the running app: its identity, its platform, quitting, the target frame rate and
// opening links.
//
// `OpenURL` hands only "http://", "https://" and "mailto:" links to the device (Url::IsOpenable);
// anything else is refused with an error line. An accepted link is logged ("Opening URL: ..."),
// recorded in the current world's list (`openedUrls`, for tests and the runner) and, when the
// runner has enabled launching, passed as one argument to the link opener (UrlOpener.h).
//
// `Quit` only raises a flag (`IsQuitRequested`); the runner reads it after each frame and ends the
// run in order. Quit flag, frame rate and opened links belong to the current world, so each world
// (each run, each test) starts clean; without a world they go to a process-wide state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/App/RuntimePlatform.h"

namespace platform {

class Application {
public:
    static constexpr const char* kProductName = "RPG Game";

    // The build version (the project's version number, "1.0.0").
    static const std::string& version();
    static const std::string& productName();
    // The device's platform, process-wide; the device profile in force sets it
    // (Quality/DeviceProfiles.h), LinuxPlayer until one does.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isEditor();
    static bool isMobilePlatform();

    // Frames per second the app aims for; -1 (the default) leaves it to the platform.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // True when the link was accepted (whether or not a program was started).
    static bool OpenURL(std::string_view url);
    static const std::vector<std::string>& openedUrls();

    static void Quit();
    static bool IsQuitRequested();
};

}  // namespace platform
