// Cross-fades a character's animator to randomly chosen idle states at random intervals of game
// time. Each enable starts the play loop afresh: a stagger of 0..1.2 s (so NPCs that start
// together drift apart), then forever: a wait drawn from `playInterval` (x shortest, y longest),
// a cross-fade to a state picked by `GetRandomIndex`, and, with `waitForAnimationToFinish`, one
// frame and 0.9 x max(length, 0.1 s) of the animator's current state on `layer`.
//
// Random draws, in this order: the stagger; then per round the interval and the state pick (one
// draw, or up to ten with `avoidRepeatingLast` while the pick repeats the last; none with a single
// state). Disabling stops the loop at once. Without an animator or states nothing plays; an
// animator destroyed while the loop runs ends the loop.
#pragma once

#include <string>
#include <vector>

#include "Platform/Animation/Animator.h"
#include "Platform/Core/World.h"

class RandomNPCAnimationPlayer : public platform::Behaviour {
    PLATFORM_OBJECT(RandomNPCAnimationPlayer, platform::Behaviour)
public:
    platform::Ref<platform::Animator> animator;
    std::vector<std::string> animationStates;
    platform::Vector2 playInterval{4.0f, 10.0f};
    bool waitForAnimationToFinish = true;
    bool avoidRepeatingLast = true;
    int layer = 0;
    // A fraction of the state's length, as the animator takes it.
    float crossFade = 0.15f;

    // Cross-fades at once to a state picked by the same rule as the loop.
    void PlayRandomNow();
    void StopAnimations();
    bool IsValid() const;
    int LastIndex() const { return lastIndex; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine PlayLoop();
    int GetRandomIndex();

    int lastIndex = -1;
    platform::RoutineHandle routine;
};
