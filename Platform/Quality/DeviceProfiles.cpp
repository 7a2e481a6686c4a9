/*
 * Holds a fixed table of devices and one changeable current profile, which starts as a copy of the
 * default entry. Select copies a table entry into it and Use takes any profile; both then pass the
 * platform to Application and notify DisplayService. The profile must be replaced before that
 * notice, because DisplayService reads it back through Current.
 */
#include "Platform/Quality/DeviceProfiles.h"

#include "Platform/App/Application.h"
#include "Platform/Core/Log.h"
#include "Platform/Quality/DisplayService.h"

namespace platform {

namespace {

DeviceProfile Make(std::string model, RuntimePlatform platform, std::string os, int memoryMB, int w, int h,
                   uint32_t hz, int quality) {
    DeviceProfile p;
    p.model = std::move(model);
    p.platform = platform;
    p.operatingSystem = std::move(os);
    p.systemMemoryMB = memoryMB;
    p.screenWidth = w;
    p.screenHeight = h;
    p.refreshRate = RefreshRate{hz, 1};
    p.defaultQualityLevel = quality;
    return p;
}

DeviceProfile& CurrentProfile() {
    // The result of Find is dereferenced unchecked, so the table must keep an entry named
    // kDefaultModel.
    static DeviceProfile current = *DeviceProfiles::Find(DeviceProfiles::kDefaultModel);
    return current;
}

}  // namespace

const std::vector<DeviceProfile>& DeviceProfiles::All() {
    // Built once and never changed, so pointers from Find stay valid while the program runs.
    static const std::vector<DeviceProfile> table = {
        Make("Desktop", RuntimePlatform::LinuxPlayer, "Linux 6.1 64bit", 16384, 1920, 1080, 60, 2),
        Make("GenericAndroid6GB", RuntimePlatform::Android, "Android OS 13 / API-33", 6144, 2400, 1080, 90,
             1),
        Make("GenericAndroid4GB", RuntimePlatform::Android, "Android OS 11 / API-30", 4096, 1600, 720, 60, 0),
        Make("iPhone14,5", RuntimePlatform::IPhonePlayer, "iOS 16.0", 4096, 2532, 1170, 60, 1),
        Make("iPhone15,2", RuntimePlatform::IPhonePlayer, "iOS 16.1", 6144, 2556, 1179, 120, 2),
    };
    return table;
}

const DeviceProfile* DeviceProfiles::Find(std::string_view model) {
    for (const DeviceProfile& p : All())
        if (p.model == model) return &p;
    return nullptr;
}

bool DeviceProfiles::Select(std::string_view model) {
    const DeviceProfile* p = Find(model);
    if (!p) {
        Log::Warning("Unknown device model \"{0}\"; keeping \"{1}\"", model, CurrentProfile().model);
        return false;
    }
    // A copy, so the table entry itself stays as it was.
    CurrentProfile() = *p;
    Application::SetPlatform(p->platform);
    DisplayService::ProfileChanged();
    return true;
}

void DeviceProfiles::Use(DeviceProfile profile) {
    CurrentProfile() = std::move(profile);
    // Read from the stored profile, since the parameter has been moved from.
    Application::SetPlatform(CurrentProfile().platform);
    DisplayService::ProfileChanged();
}

const DeviceProfile& DeviceProfiles::Current() {
    return CurrentProfile();
}

}  // namespace platform
