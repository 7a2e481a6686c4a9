// `Combat` ("Foemind.Combat"): an agent's combat state. It takes notice of incoming attacks (the
// attacker's transform); headless it keeps the last attacker and counts the notices.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Transform.h"

namespace platform::foemind {

class Combat : public Behaviour {
    PLATFORM_OBJECT(Combat, Behaviour)
public:
    void NotifyIncomingAttack(Transform* attacker);

    // The attacker of the last notice (null before the first, or once it is destroyed).
    Transform* IncomingAttacker() const { return attacker_.get(); }
    int IncomingAttackCount() const { return notices_; }

private:
    Ref<Transform> attacker_;
    int notices_ = 0;
};

}  // namespace platform::foemind
