// `Holster` ("Brakken.Holster"): one holster of a weapon manager: its id asset (possibly none),
// the slot transform a stored weapon hangs from (possibly none), and the weapon it holds
// (possibly none or destroyed).
#pragma once

#include <memory>

#include "Platform/Brakken/Identifier.h"
#include "Platform/Brakken/Weapon.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Transform.h"

namespace platform::brakken {

struct Holster {
    PLATFORM_RECORD(Holster)

    std::shared_ptr<Identifier> id;
    Ref<Transform> holsterTransform;
    Ref<Weapon> weapon;

    // Points the refs at the copied tree when a template is instantiated.
    void RemapTargets(const RefRemap& remap) {
        RemapRefs(holsterTransform, remap);
        RemapRefs(weapon, remap);
    }
};

}  // namespace platform::brakken
