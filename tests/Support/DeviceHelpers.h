// The device a test runs on. Every `TestWorld` starts on the "Desktop" profile
// (`ResetDeviceForTest`); `ScopedDevice` switches to a table model or a custom profile and back.
// Switching resets the current world's quality and screen state to the new device's.
#pragma once

#include <string_view>

#include "Platform/Quality/DeviceProfiles.h"

namespace testing_support {

inline void ResetDeviceForTest() {
    platform::DeviceProfiles::Select(platform::DeviceProfiles::kDefaultModel);
}

class ScopedDevice {
public:
    explicit ScopedDevice(std::string_view model) : previous_(platform::DeviceProfiles::Current()) {
        platform::DeviceProfiles::Select(model);
    }
    explicit ScopedDevice(platform::DeviceProfile profile) : previous_(platform::DeviceProfiles::Current()) {
        platform::DeviceProfiles::Use(std::move(profile));
    }
    ~ScopedDevice() { platform::DeviceProfiles::Use(previous_); }
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    platform::DeviceProfile previous_;
};

// A copy of a table profile (the default one for an unknown model) to change, for devices the
// table lacks.
inline platform::DeviceProfile DeviceLike(std::string_view model) {
    const platform::DeviceProfile* p = platform::DeviceProfiles::Find(model);
    return p ? *p : platform::DeviceProfile{};
}

}  // namespace testing_support
