// The kind of platform the app runs on, as the device profile reports it (Quality/DeviceProfiles.h).
// `RuntimePlatformName` spells each value as its enumerator ("Android", "IPhonePlayer", ...).
#pragma once

#include <string_view>

namespace platform {

enum class RuntimePlatform {
    OSXEditor,
    OSXPlayer,
    WindowsPlayer,
    WindowsEditor,
    IPhonePlayer,
    Android,
    LinuxPlayer,
    LinuxEditor,
    WebGLPlayer,
};

std::string_view RuntimePlatformName(RuntimePlatform p);

}  // namespace platform
