/*
 * Turns attack hit boxes on and off singly, in left and right pairs, or all off together. Every
 * switch ends in the header's Set, which tests its own reference, so one missing collider does not
 * keep the others from being switched. No state is kept here: the colliders' enabled flags are the
 * only record of what is live.
 */
#include "Scripts/Gameplay/FoemindDamageToBeastRig.h"

using namespace platform;

// Both hands change within the same call; a clip that strikes with one hand uses the single
// switches of the header.
void FoemindDamageToBeastRig::EnableBothHandColliders() {
    Set(rightHandCollider, true);
    Set(leftHandCollider, true);
}

void FoemindDamageToBeastRig::DisableBothHandColliders() {
    Set(rightHandCollider, false);
    Set(leftHandCollider, false);
}

void FoemindDamageToBeastRig::EnableBothFootColliders() {
    Set(rightFootCollider, true);
    Set(leftFootCollider, true);
}

void FoemindDamageToBeastRig::DisableBothFootColliders() {
    Set(rightFootCollider, false);
    Set(leftFootCollider, false);
}

// Covers all five colliders whichever of them are on, so it can end an attack at any point. A
// collider added to the class has to be added here too, or it stays live after this call.
void FoemindDamageToBeastRig::DisableAllColliders() {
    DisableBothHandColliders();
    DisableBothFootColliders();
    Set(mouthCollider, false);
}

// Registers all public switches, including those defined inline in the header.
void FoemindDamageToBeastRig::Reflect(TypeBuilder<FoemindDamageToBeastRig>& b) {
    using T = FoemindDamageToBeastRig;
    b.Field("rightHandCollider", &T::rightHandCollider)
        .Field("leftHandCollider", &T::leftHandCollider)
        .Field("rightFootCollider", &T::rightFootCollider)
        .Field("leftFootCollider", &T::leftFootCollider)
        .Field("mouthCollider", &T::mouthCollider)
        .Method("EnableRightHandCollider", &T::EnableRightHandCollider)
        .Method("DisableRightHandCollider", &T::DisableRightHandCollider)
        .Method("EnableLeftHandCollider", &T::EnableLeftHandCollider)
        .Method("DisableLeftHandCollider", &T::DisableLeftHandCollider)
        .Method("EnableRightFootCollider", &T::EnableRightFootCollider)
        .Method("DisableRightFootCollider", &T::DisableRightFootCollider)
        .Method("EnableLeftFootCollider", &T::EnableLeftFootCollider)
        .Method("DisableLeftFootCollider", &T::DisableLeftFootCollider)
        .Method("EnableMouthCollider", &T::EnableMouthCollider)
        .Method("DisableMouthCollider", &T::DisableMouthCollider)
        .Method("EnableBothHandColliders", &T::EnableBothHandColliders)
        .Method("DisableBothHandColliders", &T::DisableBothHandColliders)
        .Method("EnableBothFootColliders", &T::EnableBothFootColliders)
        .Method("DisableBothFootColliders", &T::DisableBothFootColliders)
        .Method("DisableAllColliders", &T::DisableAllColliders);
}

PLATFORM_REGISTER_TYPE(FoemindDamageToBeastRig, "FoemindDamageToBeastRig")
