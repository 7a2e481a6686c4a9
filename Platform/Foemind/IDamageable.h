// `IDamageable`: the enemy-AI package's damage interface, implemented by a component (the agent).
// Found on an object with `GetComponent<IDamageable>()`.
#pragma once

namespace platform {
class Transform;
}

namespace platform::foemind {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    // A hit of `amount` health points (0 or less does nothing) from `attacker` (may be null), with
    // the ragdoll force to use if the hit kills, and whether it was a critical hit.
    virtual void Damage(int amount, Transform* attacker, int ragdollForce, bool critical) = 0;
};

}  // namespace platform::foemind
