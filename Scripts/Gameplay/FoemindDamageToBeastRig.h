// On an enemy: switches its attack hit boxes (box colliders on its limbs and mouth) on and off.
// Designers bind the switches to the animation events of the enemy's attack clips, so a hit box is
// live only during the strike. An unassigned hit box is skipped. There is deliberately no switch
// that turns all five on.
#pragma once

#include "Platform/Core/World.h"
#include "Platform/Physics/BoxCollider.h"

class FoemindDamageToBeastRig : public platform::Behaviour {
    PLATFORM_OBJECT(FoemindDamageToBeastRig, platform::Behaviour)
public:
    platform::Ref<platform::BoxCollider> rightHandCollider;
    platform::Ref<platform::BoxCollider> leftHandCollider;
    platform::Ref<platform::BoxCollider> rightFootCollider;
    platform::Ref<platform::BoxCollider> leftFootCollider;
    platform::Ref<platform::BoxCollider> mouthCollider;

    void EnableRightHandCollider() { Set(rightHandCollider, true); }
    void DisableRightHandCollider() { Set(rightHandCollider, false); }
    void EnableLeftHandCollider() { Set(leftHandCollider, true); }
    void DisableLeftHandCollider() { Set(leftHandCollider, false); }
    void EnableRightFootCollider() { Set(rightFootCollider, true); }
    void DisableRightFootCollider() { Set(rightFootCollider, false); }
    void EnableLeftFootCollider() { Set(leftFootCollider, true); }
    void DisableLeftFootCollider() { Set(leftFootCollider, false); }
    void EnableMouthCollider() { Set(mouthCollider, true); }
    void DisableMouthCollider() { Set(mouthCollider, false); }
    void EnableBothHandColliders();
    void DisableBothHandColliders();
    void EnableBothFootColliders();
    void DisableBothFootColliders();
    void DisableAllColliders();

private:
    static void Set(const platform::Ref<platform::BoxCollider>& c, bool on) {
        if (auto* box = c.get()) box->SetEnabled(on);
    }
};
