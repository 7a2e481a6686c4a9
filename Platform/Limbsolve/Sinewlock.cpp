/*
 * Blends bones toward their targets once per late update, or whenever `Solve` is called directly.
 * Effectors are applied in list order on live transforms, so two entries for one bone build on
 * each other.
 */
#include "Platform/Limbsolve/Sinewlock.h"

#include "Platform/Core/Maths.h"
#include "Platform/Core/Transform.h"

namespace platform::limbsolve {

void Sinewlock::Effector::RemapTargets(const RefRemap& remap) {
    RemapRefs(bone, remap);
    RemapRefs(target, remap);
}

void Sinewlock::LateUpdate() {
    Solve();
}

void Sinewlock::Solve() {
    // Counted before the weight test, so a solve that moves nothing still counts.
    ++solveCount_;
    const float w = Clamp01(weight);
    if (w <= 0.0f) return;
    for (const Effector& e : effectors) {
        Transform* bone = e.bone.get();
        Transform* target = e.target.get();
        if (!bone || !target) continue;
        // Both weights are clamped before they are multiplied: 0.5 and 0.5 move the bone a quarter
        // of the remaining way. At 0 the setter is not called at all.
        const float p = w * Clamp01(e.positionWeight);
        if (p > 0.0f) bone->SetPosition(bone->position() + (target->position() - bone->position()) * p);
        const float r = w * Clamp01(e.rotationWeight);
        if (r > 0.0f) bone->SetRotation(Slerp(bone->rotation(), target->rotation(), r));
    }
}

void Sinewlock::Effector::Reflect(TypeBuilder<Effector>& b) {
    b.Flags(kTypeSerializable)
        .Field("bone", &Effector::bone)
        .Field("target", &Effector::target)
        .Field("positionWeight", &Effector::positionWeight)
        .Field("rotationWeight", &Effector::rotationWeight);
}

void Sinewlock::Reflect(TypeBuilder<Sinewlock>& b) {
    b.Field("weight", &Sinewlock::weight)
        .Field("effectors", &Sinewlock::effectors)
        .Method("Solve", &Sinewlock::Solve)
        .Property("SolveCount", &Sinewlock::SolveCount);
}

using Effector = Sinewlock::Effector;
PLATFORM_REGISTER_TYPE(Effector, "Limbsolve.Sinewlock.Effector")
PLATFORM_REGISTER_TYPE(Sinewlock, "Limbsolve.Sinewlock")

}  // namespace platform::limbsolve
