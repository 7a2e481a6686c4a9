// The feedback mail: the link handed to the platform for two device profiles, parsed back (scheme,
// address, subject and body decoded), the readable device names, and the platform names.
#include <gtest/gtest.h>

#include <map>

#include "Platform/App/Application.h"
#include "Scripts/Shell/SupportMailer.h"
#include "Support/DeviceHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::ScopedDevice;

namespace {

// The parts of a mail link as read back by Parse. wellFormed starts true and is only ever cleared,
// so one bad character in any value marks the whole link.
struct MailLink {
    std::string scheme, address;
    std::map<std::string, std::string> query;  // decoded
    bool wellFormed = true;
};

// Percent-decoding of a mail link (RFC 6068): "+" is a literal plus, so it must not appear.
MailLink Parse(const std::string& link) {
    MailLink m;
    auto decode = [&m](std::string_view s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // An escape counts only if both hex digits lie within the text: for "%20" at i = 0, i
            // + 2 is 2, which is below the size of 3. The two digits are skipped here and the loop
            // steps past the percent sign's place.
            if (s[i] == '%' && i + 2 < s.size() && isxdigit(s[i + 1]) && isxdigit(s[i + 2])) {
                out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                // These characters should have arrived escaped. A "%" gets here only when two hex
                // digits do not follow it.
                if (s[i] == '+' || s[i] == ' ' || s[i] == '\n' || s[i] == '%') m.wellFormed = false;
                out += s[i];
            }
        }
        return out;
    };
    const size_t colon = link.find(':');
    m.scheme = link.substr(0, colon);
    const size_t q = link.find('?', colon);
    // The address is what lies between the first colon and the question mark, so the link must
    // contain both.
    m.address = link.substr(colon + 1, q - colon - 1);
    std::string_view rest = std::string_view(link).substr(q + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        const size_t eq = pair.find('=');
        // Only the value is decoded; the key is taken as it stands. A repeated key replaces the
        // earlier one, so the size of the map counts distinct keys.
        m.query[std::string(pair.substr(0, eq))] = decode(pair.substr(eq + 1));
        // For the last pair amp is npos, and npos + 1 would wrap to 0 and parse the same text
        // forever. The empty view ends the loop.
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return m;
}

class SupportMailerTest : public testing_support::TestWorld {
protected:
    // A mailer started on the current device, its button pressed once: the link the platform got.
    std::string SendFromDevice() {
        auto* mailer = Spawn<SupportMailer>("Feedback")->GetComponent<SupportMailer>();
        Frames(1);
        // The list of opened links grows over a test that sends several mails, so the check
        // compares with the count before the press, and the newest link is the last one.
        const size_t before = Application::openedUrls().size();
        mailer->SendFeedback();
        EXPECT_EQ(Application::openedUrls().size(), before + 1);
        world().DestroyImmediate(mailer->sceneObject());
        return Application::openedUrls().back();
    }
};

TEST_F(SupportMailerTest, TheLinkParsesBackForAnAndroidPhoneAndAnIPhone) {
    // The "Android Version" wording is a fixed part of the body and appears for the iPhone too;
    // the system name after it is what changes.
    struct Case {
        const char* model;
        std::string subject, body;
    } cases[] = {
        {"GenericAndroid6GB", "RPG Game (Android) - Feedback",
         "This information will help us to find your issue.\nAndroid Version : Android OS 13 / API-33\n"
         "Device Type : GenericAndroid6GB (GenericAndroid6GB)\nBuild Version: 1.0.0"},
        {"iPhone14,5", "RPG Game (iOS) - Feedback",
         "This information will help us to find your issue.\nAndroid Version : iOS 16.0\n"
         "Device Type : iPhone14,5 (iPhone 13)\nBuild Version: 1.0.0"},
    };
    for (const Case& k : cases) {
        ScopedDevice device(k.model);
        const std::string link = SendFromDevice();
        EXPECT_EQ(link.find('+'), std::string::npos) << link;
        EXPECT_EQ(link.find(' '), std::string::npos) << link;
        EXPECT_NE(link.find("RPG%20Game%20%28"), std::string::npos) << "each space as %20: " << link;
        MailLink m = Parse(link);
        EXPECT_TRUE(m.wellFormed) << link;
        EXPECT_EQ(m.scheme, "mailto");
        EXPECT_EQ(m.address, SupportMailer::kSupportAddress);
        ASSERT_EQ(m.query.size(), 2u) << link;
        EXPECT_EQ(m.query["subject"], k.subject);
        EXPECT_EQ(m.query["body"], k.body);
    }
}

TEST_F(SupportMailerTest, DeviceNamesMatchExactlyAndPlatformsHaveTheirNames) {
    // The lookup is case-sensitive: "iPhone14,5" is an iPhone 13, but "iphone14,5" is unknown. It
    // also does not depend on the platform, as a Mac model is named on Linux. Android repeats the
    // model as its own readable name, and Linux shows the bare platform name.
    struct Case {
        RuntimePlatform platform;
        const char* model;
        std::string platformName, deviceLine;
    } cases[] = {
        {RuntimePlatform::IPhonePlayer, "iphone14,5", "iOS", "iphone14,5 (Unknown Model)"},
        {RuntimePlatform::IPhonePlayer, "iPhone99,1", "iOS", "iPhone99,1 (Unknown Model)"},
        {RuntimePlatform::IPhonePlayer, "iPad13,17", "iOS", "iPad13,17 (iPad Air (5th gen, 2022))"},
        {RuntimePlatform::OSXEditor, "MacBookPro18,4", "Mac (Editor)",
         "MacBookPro18,4 (MacBook Pro (16-inch, 2021, M1 Pro/Max))"},
        {RuntimePlatform::OSXPlayer, "iMac21,1", "Mac", "iMac21,1 (iMac 24-inch (M1, 2021))"},
        {RuntimePlatform::WindowsPlayer, "Desktop+1", "Windows", "Desktop+1 (Unknown Model)"},
        {RuntimePlatform::LinuxPlayer, "Mac13,1", "LinuxPlayer", "Mac13,1 (Mac Studio (M1 Max, 2022))"},
        {RuntimePlatform::Android, "Pixel 7", "Android", "Pixel 7 (Pixel 7)"},
    };
    for (const Case& k : cases) {
        DeviceProfile p = testing_support::DeviceLike("Desktop");
        p.platform = k.platform;
        p.model = k.model;
        // A raw "&" would end the body pair early in Parse, and the text after it would be missing
        // from the body.
        p.operatingSystem = "OS 1 & 2";
        ScopedDevice device(p);
        MailLink m = Parse(SendFromDevice());
        EXPECT_EQ(m.query["subject"], "RPG Game (" + k.platformName + ") - Feedback") << k.model;
        EXPECT_NE(m.query["body"].find("\nDevice Type : " + k.deviceLine + "\n"), std::string::npos)
            << m.query["body"];
        EXPECT_NE(m.query["body"].find("Android Version : OS 1 & 2\n"), std::string::npos)
            << "& stays escaped";
    }
}

}  // namespace
