/*
 * Looks up the current device profile on every call, so a changed profile shows at the next read.
 */
#include "Platform/Quality/SystemInfo.h"

#include "Platform/Quality/DeviceProfiles.h"

namespace platform {

int SystemInfo::systemMemorySize() {
    return DeviceProfiles::Current().systemMemoryMB;
}
const std::string& SystemInfo::deviceModel() {
    return DeviceProfiles::Current().model;
}
const std::string& SystemInfo::operatingSystem() {
    return DeviceProfiles::Current().operatingSystem;
}

}  // namespace platform
