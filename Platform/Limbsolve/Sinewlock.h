// `Sinewlock` ("Limbsolve.Sinewlock"): the full-body IK solver on a character. Each frame, late
// (after animation), it pulls every effector's bone toward its target by `weight` x the
// effector's `positionWeight` (0 leaves the pose alone, 1 puts the bone on the target) and turns
// it toward the target's rotation by `weight` x `rotationWeight`. Effectors with a missing bone or
// target are skipped.
//
// The solver is one component: code holds it by reference and removes it by destroying the
// component as a whole; the character object and its bones stay.
#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Transform.h"

namespace platform::limbsolve {

class Sinewlock : public Behaviour {
    PLATFORM_OBJECT(Sinewlock, Behaviour)
public:
    struct Effector {
        PLATFORM_RECORD(Effector)
        Ref<Transform> bone;
        Ref<Transform> target;
        float positionWeight = 1.0f;
        float rotationWeight = 0.0f;
        void RemapTargets(const RefRemap& remap);
    };

    float weight = 1.0f;
    std::vector<Effector> effectors;

    // Runs one solve now (LateUpdate does it every frame).
    void Solve();
    int SolveCount() const { return solveCount_; }

protected:
    void LateUpdate() override;

private:
    int solveCount_ = 0;
};

}  // namespace platform::limbsolve
