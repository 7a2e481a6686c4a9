/*
 * Answers questions about the app and routes its requests. Frame rate, quit flag and opened links
 * go through AppService::Current() at each call, so they follow the current world, while version,
 * name and platform live in function statics shared by the process.
 */
#include "Platform/App/Application.h"

#include "Platform/App/AppService.h"
#include "Platform/App/Url.h"
#include "Platform/App/UrlOpener.h"
#include "Platform/Core/Log.h"

namespace platform {

const std::string& Application::version() {
    static const std::string v = GAME_VERSION;
    return v;
}

const std::string& Application::productName() {
    static const std::string n = kProductName;
    return n;
}

namespace {
// Returned by reference so that SetPlatform can assign through it; platform() copies it out.
RuntimePlatform& CurrentPlatform() {
    static RuntimePlatform p = RuntimePlatform::LinuxPlayer;
    return p;
}
}  // namespace

RuntimePlatform Application::platform() {
    return CurrentPlatform();
}
void Application::SetPlatform(RuntimePlatform p) {
    CurrentPlatform() = p;
}

bool Application::isEditor() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::LinuxEditor;
}

bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

int Application::targetFrameRate() {
    return AppService::Current().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    AppService::Current().targetFrameRate = fps;
}

bool Application::OpenURL(std::string_view url) {
    if (!Url::IsOpenable(url)) {
        Log::Error("Refused to open \"{0}\": only http, https and mailto links are opened", url);
        return false;
    }
    std::string link(url);
    Log::Info("Opening URL: {0}", link);
    AppService::Current().openedUrls.push_back(link);
    // Launch's result is not passed on: with launching disabled it gives false, yet the link was
    // accepted and recorded.
    UrlOpener::Launch(link);
    return true;
}

// The reference points into the current state, so it does not follow a later change of world.
const std::vector<std::string>& Application::openedUrls() {
    return AppService::Current().openedUrls;
}

void Application::Quit() {
    AppService::Current().quitRequested = true;
}
bool Application::IsQuitRequested() {
    return AppService::Current().quitRequested;
}

}  // namespace platform
