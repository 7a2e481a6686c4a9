/*
 * Prepares a feedback mail and hands it to the system as a `mailto:` link. `Awake` sets the
 * address and `Start` fills the subject and body with the platform, system, device and build
 * version, so `SendFeedback` gives a complete mail only after both have run. The link is put
 * together anew at each send from the current fields, so a subject or body changed after `Start`
 * is used.
 */
#include "Scripts/Shell/SupportMailer.h"

#include <array>
#include <utility>

#include "Platform/App/Application.h"
#include "Platform/App/Url.h"
#include "Platform/Quality/SystemInfo.h"

using namespace platform;

namespace {
using Entry = std::pair<std::string_view, std::string_view>;
// Maps hardware identifiers to readable names; several identifiers may share one name, as
// "iPhone9,1" and "iPhone9,3" do. The size must be kept equal to the number of rows: one row too
// many does not compile, while one too few leaves an empty pair at the end that would match an
// empty model.
constexpr std::array<Entry, 72> kAppleDevices = {{
    {"Mac13,1", "Mac Studio (M1 Max, 2022)"},
    {"Mac13,2", "Mac Studio (M1 Ultra, 2022)"},
    {"Mac14,9", "MacBook Pro (14-inch, 2023)"},
    {"MacBookAir7,2", "MacBook Air (13-inch, Early 2015)"},
    {"MacBookAir8,1", "MacBook Air (Retina, 13-inch, 2018)"},
    {"MacBookAir9,1", "MacBook Air (Retina, 13-inch, 2020)"},
    {"MacBookAir10,1", "MacBook Air (M1, 2020)"},
    {"MacBookPro14,1", "MacBook Pro (13-inch, 2017)"},
    {"MacBookPro14,3", "MacBook Pro (15-inch, 2017)"},
    {"MacBookPro15,1", "MacBook Pro (15-inch, 2018)"},
    {"MacBookPro15,2", "MacBook Pro (13-inch, 2018-2019)"},
    {"MacBookPro16,2", "MacBook Pro (13-inch, 2020)"},
    {"MacBookPro18,1", "MacBook Pro (16-inch, 2021, M1 Pro/Max)"},
    {"MacBookPro18,4", "MacBook Pro (16-inch, 2021, M1 Pro/Max)"},
    {"MacBookPro18,2", "MacBook Pro (14-inch, 2021, M1 Pro/Max)"},
    {"MacBookPro18,3", "MacBook Pro (14-inch, 2021, M1 Pro)"},
    {"Macmini8,1", "Mac mini (2018)"},
    {"Macmini9,1", "Mac mini (M1, 2020)"},
    {"iMac19,1", "iMac 27-inch (2017)"},
    {"iMac20,1", "iMac 27-inch (2019)"},
    {"iMac21,1", "iMac 24-inch (M1, 2021)"},
    {"iPhone9,1", "iPhone 7"},
    {"iPhone9,3", "iPhone 7"},
    {"iPhone9,2", "iPhone 7 Plus"},
    {"iPhone9,4", "iPhone 7 Plus"},
    {"iPhone10,1", "iPhone 8"},
    {"iPhone10,4", "iPhone 8"},
    {"iPhone10,2", "iPhone 8 Plus"},
    {"iPhone10,5", "iPhone 8 Plus"},
    {"iPhone10,3", "iPhone X"},
    {"iPhone10,6", "iPhone X"},
    {"iPhone11,2", "iPhone XS"},
    {"iPhone11,4", "iPhone XS Max"},
    {"iPhone11,6", "iPhone XS Max"},
    {"iPhone11,8", "iPhone XR"},
    {"iPhone12,1", "iPhone 11"},
    {"iPhone12,3", "iPhone 11 Pro"},
    {"iPhone12,5", "iPhone 11 Pro Max"},
    {"iPhone12,8", "iPhone SE (2nd gen, 2020)"},
    {"iPhone13,1", "iPhone 12 mini"},
    {"iPhone13,2", "iPhone 12"},
    {"iPhone13,3", "iPhone 12 Pro"},
    {"iPhone13,4", "iPhone 12 Pro Max"},
    {"iPhone14,2", "iPhone 13 Pro"},
    {"iPhone14,3", "iPhone 13 Pro Max"},
    {"iPhone14,4", "iPhone 13 mini"},
    {"iPhone14,5", "iPhone 13"},
    {"iPhone14,6", "iPhone SE (3rd gen, 2022)"},
    {"iPhone14,7", "iPhone 14"},
    {"iPhone14,8", "iPhone 14 Plus"},
    {"iPhone15,2", "iPhone 14 Pro"},
    {"iPhone15,3", "iPhone 14 Pro Max"},
    {"iPad8,1", "iPad Pro 11-inch (1st gen, 2018)"},
    {"iPad8,2", "iPad Pro 11-inch (1st gen, 2018)"},
    {"iPad8,3", "iPad Pro 11-inch (1st gen, 2018)"},
    {"iPad8,4", "iPad Pro 11-inch (1st gen, 2018)"},
    {"iPad8,5", "iPad Pro 12.9-inch (3rd gen, 2018)"},
    {"iPad8,6", "iPad Pro 12.9-inch (3rd gen, 2018)"},
    {"iPad8,7", "iPad Pro 12.9-inch (3rd gen, 2018)"},
    {"iPad8,8", "iPad Pro 12.9-inch (3rd gen, 2018)"},
    {"iPad11,1", "iPad mini (5th gen, 2019)"},
    {"iPad11,2", "iPad mini (5th gen, 2019)"},
    {"iPad12,1", "iPad (9th gen, 2021)"},
    {"iPad12,2", "iPad (9th gen, 2021)"},
    {"iPad13,1", "iPad Air (4th gen, 2020)"},
    {"iPad13,2", "iPad Air (4th gen, 2020)"},
    {"iPad13,16", "iPad Air (5th gen, 2022)"},
    {"iPad13,17", "iPad Air (5th gen, 2022)"},
    {"iPad14,1", "iPad mini (6th gen, 2021)"},
    {"iPad14,2", "iPad mini (6th gen, 2021)"},
    {"iPad14,3", "iPad Pro 11-inch (M2, 2022)"},
    {"iPad14,4", "iPad Pro 12.9-inch (M2, 2022)"},
}};
}  // namespace

// Replaces any address set on the component beforehand, so the constant is the one place to change
// it.
void SupportMailer::Awake() {
    supportEmail = kSupportAddress;
}

void SupportMailer::Start() {
    subject = Application::productName() + " (" + GetPlatformName() + ") - Feedback";
    const std::string& model = SystemInfo::deviceModel();
    // The `std::string` wrapper is needed because two string literals cannot be joined with `+`.
    // The raw model is written next to the readable name, so the device can still be identified
    // when the lookup gives "Unknown Model".
    body = "This information will help us to find your issue.\n" + std::string("Android Version") + " : " +
           SystemInfo::operatingSystem() + "\nDevice Type : " + model + " (" + GetReadableDeviceName(model) +
           ")\nBuild Version: " + Application::version();
}

// Subject and body are escaped because a raw `&`, `#` or line break in them would end or split the
// field. The address goes in as it is and must already be valid in a link.
std::string SupportMailer::FeedbackLink() const {
    return "mailto:" + supportEmail + "?subject=" + Escape(subject) + "&body=" + Escape(body);
}

void SupportMailer::SendFeedback() {
    Application::OpenURL(FeedbackLink());
}

// Percent-encodes text for a `mailto:` link, where a "+" stands for itself and would show up in
// the mail in place of a space. For example, "a b+c" is first escaped to "a+b%2Bc" and then
// becomes "a%20b%2Bc".
std::string SupportMailer::Escape(std::string_view value) {
    // The escaper writes a space as "+" and a typed "+" as "%2B", so every "+" left is a space.
    std::string escaped = Url::EscapeURL(value);
    std::string out;
    // A lower bound only: each replaced "+" makes the result two characters longer.
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string SupportMailer::GetPlatformName() {
    switch (Application::platform()) {
        case RuntimePlatform::OSXEditor:
            return "Mac (Editor)";
        case RuntimePlatform::OSXPlayer:
            return "Mac";
        case RuntimePlatform::WindowsPlayer:
            return "Windows";
        case RuntimePlatform::IPhonePlayer:
            return "iOS";
        case RuntimePlatform::Android:
            return "Android";
        // Platforms without a case above, such as the Windows editor, fall back to the engine's
        // own name, so the subject still carries a platform.
        default:
            return std::string(RuntimePlatformName(Application::platform()));
    }
}

// On Android the model is returned unchanged, so the body shows it twice. Elsewhere the whole
// identifier has to match: "iPad13,16" finds its own row and is not caught by "iPad13,1". Anything
// not listed, such as a Windows PC, gives "Unknown Model", so a new device needs a new row in the
// table.
std::string SupportMailer::GetReadableDeviceName(const std::string& model) {
    if (Application::platform() == RuntimePlatform::Android) return model;
    for (const Entry& e : kAppleDevices)
        if (e.first == model) return std::string(e.second);
    return "Unknown Model";
}

// The three texts are exposed as fields, but `Awake` and `Start` overwrite them, so values stored
// with the component do not last past startup.
void SupportMailer::Reflect(TypeBuilder<SupportMailer>& b) {
    b.Field("supportEmail", &SupportMailer::supportEmail)
        .Field("subject", &SupportMailer::subject)
        .Field("body", &SupportMailer::body)
        .Method("SendFeedback", &SupportMailer::SendFeedback);
}

PLATFORM_REGISTER_TYPE(SupportMailer, "SupportMailer")
