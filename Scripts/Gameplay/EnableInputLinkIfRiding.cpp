/*
 * Looks up the player's mount at the moment of the call, then enables the relay component found on
 * the mount's own object. Nothing is cached beforehand, so a change of animal is picked up by the
 * next call.
 */
#include "Scripts/Gameplay/EnableInputLinkIfRiding.h"

#include "Platform/Core/Log.h"
#include "Scripts/Gameplay/RidingTest.h"

using namespace platform;

void EnableInputLinkIfRiding::EnableIfRiding() {
    Log::InfoAt(this, "EnableInputLinkIfRiding: Checking if player is riding...");
    if (!playerRoot) return;
    brakken::EyeBlink* mount = RidingTest::FindMount(playerRoot.get());
    SceneObject* animal = mount ? mount->sceneObject() : nullptr;
    // Logged before the null test, so a call made on foot still leaves a "null" line in the log.
    Log::InfoAt(this, "EnableInputLinkIfRiding: Found animal: {0}",
                animal ? animal->name() : std::string("null"));
    if (!animal) return;
    auto* relay = animal->GetComponent<brakken::SaddleRelay>();
    if (!relay) {
        Log::WarningAt(this, "EnableInputLinkIfRiding: No SaddleRelay on animal: {0}", animal->name());
        return;
    }
    // Stored only on success; a call that finds no mount or no relay keeps the relay of an earlier
    // call.
    saddleRelay = relay;
    Log::InfoAt(this, "EnableInputLinkIfRiding: Enabling SaddleRelay on animal: {0}", animal->name());
    relay->SetEnabled(true);
}

void EnableInputLinkIfRiding::Reflect(TypeBuilder<EnableInputLinkIfRiding>& b) {
    b.Field("playerRoot", &EnableInputLinkIfRiding::playerRoot)
        .PrivateField("saddleRelay", &EnableInputLinkIfRiding::saddleRelay)
        .Method("EnableIfRiding", &EnableInputLinkIfRiding::EnableIfRiding);
}

PLATFORM_REGISTER_TYPE(EnableInputLinkIfRiding, "EnableInputLinkIfRiding")
