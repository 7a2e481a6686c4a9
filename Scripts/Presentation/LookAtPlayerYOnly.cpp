/*
 * Makes a single yaw correction per enable, from positions read at that moment, and does not track
 * the player afterwards.
 */
#include "Scripts/Presentation/LookAtPlayerYOnly.h"

#include <cmath>

using namespace platform;

void LookAtPlayerYOnly::OnEnable() {
    SceneObject* target = world()->FindWithTag("Player");
    if (!target) return;
    player = target->transform();
    Vector3 own = transform()->position();
    Vector3 other = player->position();
    float dx = other.x - own.x;
    float dz = other.z - own.z;
    Vector3 angles = transform()->eulerAngles();
    // The x offset goes first because yaw 0 faces +z: dx 3, dz 0 gives 90 degrees after the radian
    // conversion.
    transform()->SetEulerAngles(Vector3(angles.x, std::atan2(dx, dz) * 57.29578f, angles.z));
}

void LookAtPlayerYOnly::Reflect(TypeBuilder<LookAtPlayerYOnly>& b) {
    b.PrivateField("player", &LookAtPlayerYOnly::player);
}

PLATFORM_REGISTER_TYPE(LookAtPlayerYOnly, "LookAtPlayerYOnly")
