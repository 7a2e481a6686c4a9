// The engine services as types with static members, so that runner scripts read and set them by
// name without an object (`print Screen.width`, `set Time.timeScale = 0.5`,
// `expect field QualitySettings.shadowDistance == 70`): the screen (size, refresh rate, mode), the
// quality settings, the application's target frame rate and platform facts, the cursor, the device
// and the frame times. Each member reads and writes the service itself, so a script sees what the
// game code sees. The registrations live here because only scripts reach the services by name.
#include "Platform/App/Application.h"
#include "Platform/Core/Component.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Quality/QualitySettings.h"
#include "Platform/Quality/Screen.h"
#include "Platform/Quality/SystemInfo.h"
#include "Platform/Reflection/TypeBuilder.h"
#include "Platform/Time/Time.h"

namespace platform {

// Width, height, refresh rate and both full-screen members are given a getter alone; the
// resolution and mode change together through the one `SetResolution` call.
template <>
struct ExternalReflect<Screen> {
    static void Reflect(TypeBuilder<Screen>& b) {
        // Each number must equal its enumerator's value in `FullScreenMode`, since the table ties
        // name to number: "Windowed" stands for 3. A renumbered enum needs the same change here.
        SetEnumNames<FullScreenMode>(
            {{"ExclusiveFullScreen", 0}, {"FullScreenWindow", 1}, {"MaximizedWindow", 2}, {"Windowed", 3}});
        // The unary plus turns a capture-free lambda into a plain function pointer. The cast on
        // `SetResolution` names the exact signature, which picks one function even when the name
        // is overloaded.
        b.StaticProperty("width", &Screen::width)
            .StaticProperty("height", &Screen::height)
            .StaticProperty(
                "refreshRate", +[] { return Screen::currentResolution().refreshRateRatio.value(); })
            .StaticProperty("fullScreenMode", &Screen::fullScreenMode)
            .StaticProperty("fullScreen", &Screen::fullScreen)
            .StaticMethod("SetResolution",
                          static_cast<void (*)(int, int, FullScreenMode)>(&Screen::SetResolution));
    }
};

// The level can be set as a property or by calling `SetQualityLevel`; both end in the same service
// call. `levelName` has no setter, so a script picks a level by number.
template <>
struct ExternalReflect<QualitySettings> {
    static void Reflect(TypeBuilder<QualitySettings>& b) {
        // The lambda narrows the setter to one int parameter, the shape a property write supplies.
        b.StaticProperty(
             "qualityLevel", &QualitySettings::GetQualityLevel,
             +[](int level) { QualitySettings::SetQualityLevel(level); })
            .StaticProperty(
                "levelName",
                +[] {
                    // A level outside the list gives an empty string instead of reading past the
                    // end: with three names, level 2 gives the third, while 3 and -1 give "". The
                    // lambda returns by value, so a script holds no reference into the list.
                    const auto& names = QualitySettings::names();
                    int level = QualitySettings::GetQualityLevel();
                    return level >= 0 && level < static_cast<int>(names.size())
                               ? names[static_cast<size_t>(level)]
                               : std::string();
                })
            .StaticProperty("shadowDistance", &QualitySettings::shadowDistance,
                            &QualitySettings::SetShadowDistance)
            .StaticProperty("lodBias", &QualitySettings::lodBias, &QualitySettings::SetLodBias)
            .StaticProperty("maximumLODLevel", &QualitySettings::maximumLODLevel,
                            &QualitySettings::SetMaximumLODLevel)
            .StaticProperty("globalTextureMipmapLimit", &QualitySettings::globalTextureMipmapLimit,
                            &QualitySettings::SetGlobalTextureMipmapLimit)
            .StaticProperty("antiAliasing", &QualitySettings::antiAliasing, &QualitySettings::SetAntiAliasing)
            .StaticProperty("vSyncCount", &QualitySettings::vSyncCount, &QualitySettings::SetVSyncCount)
            .StaticMethod(
                "SetQualityLevel", +[](int level) { QualitySettings::SetQualityLevel(level); });
    }
};

// Of these members only `targetFrameRate` is given a setter.
template <>
struct ExternalReflect<Application> {
    static void Reflect(TypeBuilder<Application>& b) {
        b.StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
            .StaticProperty("version", &Application::version)
            .StaticProperty("productName", &Application::productName)
            .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
            .StaticProperty("openedUrls", &Application::openedUrls);
    }
};

// These are registered as fields, by the address of the variable, so no setter function is named
// for a write to go through.
template <>
struct ExternalReflect<Cursor> {
    static void Reflect(TypeBuilder<Cursor>& b) {
        b.StaticField("visible", &Cursor::visible).StaticField("lockState", &Cursor::lockState);
    }
};

// Facts about the device: getters only.
template <>
struct ExternalReflect<SystemInfo> {
    static void Reflect(TypeBuilder<SystemInfo>& b) {
        b.StaticProperty("deviceModel", &SystemInfo::deviceModel)
            .StaticProperty("operatingSystem", &SystemInfo::operatingSystem)
            .StaticProperty("systemMemorySize", &SystemInfo::systemMemorySize);
    }
};

// The three running clocks are bound to the `AsDouble` getters under their short names. A float
// near 100000 seconds moves in steps of 1/128 second, too coarse for comparing frame times; a
// double is not. `timeScale` is the one member here with a setter.
template <>
struct ExternalReflect<Time> {
    static void Reflect(TypeBuilder<Time>& b) {
        b.StaticProperty("time", &Time::timeAsDouble)
            .StaticProperty("deltaTime", &Time::deltaTime)
            .StaticProperty("unscaledTime", &Time::unscaledTimeAsDouble)
            .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
            .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartupAsDouble)
            .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
            .StaticProperty("frameCount", &Time::frameCount);
    }
};

}  // namespace platform

// These lines stay below the specialisations, because C++ requires an explicit specialisation to
// be declared before anything instantiates it. They stand outside the namespace, so the types are
// written with their full names.
PLATFORM_REGISTER_TYPE(platform::Screen, "platform.Screen")
PLATFORM_REGISTER_TYPE(platform::QualitySettings, "platform.QualitySettings")
PLATFORM_REGISTER_TYPE(platform::Application, "platform.Application")
PLATFORM_REGISTER_TYPE(platform::Cursor, "platform.Cursor")
PLATFORM_REGISTER_TYPE(platform::SystemInfo, "platform.SystemInfo")
PLATFORM_REGISTER_TYPE(platform::Time, "platform.Time")
