/*
 * Turns a platform value into fixed text through one switch; the views point at string literals,
 * so they stay valid for the whole process.
 */
#include "Platform/App/RuntimePlatform.h"

namespace platform {

std::string_view RuntimePlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::OSXEditor:
            return "OSXEditor";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor:
            return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor:
            return "LinuxEditor";
        case RuntimePlatform::WebGLPlayer:
            return "WebGLPlayer";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; the
    // switch covers all nine.
    return "Unknown";
}

}  // namespace platform
