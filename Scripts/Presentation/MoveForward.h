// Launches its object toward the player and keeps it flying straight on, at `speed` world units per
// second of game time. Each enable resets the object to the local position it had when the
// component woke (with the identity local rotation), waits `startDelay` seconds, then for
// `SamplingDuration` (0.1 s) aims the flat direction at the player's current position each frame
// while moving, and afterwards moves along that heading every frame; it never homes in again.
// Without a player it moves along the parent's forward after the delay; with the player straight
// above it (no flat offset) it keeps world forward (0, 0, 1).
//
// Re-enabling stops the sequence begun by the earlier enable, so one routine drives the object.
// Disabling the component only halts the per-frame move; a sequence still running goes on.
#pragma once

#include "Platform/Core/World.h"

class MoveForward : public platform::Behaviour {
    PLATFORM_OBJECT(MoveForward, platform::Behaviour)
public:
    static constexpr float SamplingDuration = 0.1f;

    float speed = 5.0f;
    float startDelay = 1.0f;

    bool CanMove() const { return canMove; }
    const platform::Vector3& MovementDirection() const { return movementDirection; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    platform::Routine InitializationAndSampling();

    bool canMove = false;
    platform::Ref<platform::Transform> player;
    platform::Vector3 initialLocalPosition{0, 0, 0};
    platform::Vector3 movementDirection{0, 0, 1};
    platform::Ref<platform::Transform> _transform;
    platform::RoutineHandle sequence;
};
