// `SystemInfo`: facts about the device, from the current device profile (Quality/DeviceProfiles.h).
#pragma once

#include <string>

namespace platform {

class SystemInfo {
public:
    // Memory in MB.
    static int systemMemorySize();
    static const std::string& deviceModel();
    static const std::string& operatingSystem();
};

}  // namespace platform
