/*
 * Publishes both health numbers as plain reflected fields; no range is enforced here.
 */
#include "Platform/Foemind/Health.h"

namespace platform::foemind {

void Health::Reflect(TypeBuilder<Health>& b) {
    b.Field("currentHealth", &Health::currentHealth).Field("startingHealth", &Health::startingHealth);
}

PLATFORM_REGISTER_TYPE(Health, "Foemind.Health")

}  // namespace platform::foemind
