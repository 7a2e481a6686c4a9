// Prepares the feedback e-mail and hands it to the device's mail application. When it starts it
// composes the subject (product and platform) and the body (operating system, device model with a
// readable name for known Apple identifiers, build version); `SendFeedback`, bound to a button,
// opens "mailto:<address>?subject=...&body=..." with subject and body URL-escaped and every space
// written "%20". The address is the game's support address; what the device does with the link is
// the platform's.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Core/World.h"

class SupportMailer : public platform::Behaviour {
    PLATFORM_OBJECT(SupportMailer, platform::Behaviour)
public:
    static constexpr const char* kSupportAddress = "support@rpg-game.example";

    std::string supportEmail;
    std::string subject;
    std::string body;

    void SendFeedback();
    // The link `SendFeedback` opens.
    std::string FeedbackLink() const;

protected:
    void Awake() override;
    void Start() override;

private:
    static std::string Escape(std::string_view value);
    static std::string GetPlatformName();
    // Android: the model unchanged. Elsewhere the known Apple identifiers (matched exactly, letter
    // case included) by their readable names, any other model as "Unknown Model".
    static std::string GetReadableDeviceName(const std::string& model);
};
