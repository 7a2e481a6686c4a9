// `Tarrowkin` ("Brakken.Tarrowkin"): the creature controller's central component on a creature's
// root (the player, the horse, a creature enemy). Its companions (stats, weapon manager, damage
// receiver, tag list, character controller) sit on the same object.
//
// Player input (with `readInput` on), read only while game time runs (not at time scale 0):
//   - W, A, S and D walk the creature at `walkSpeed` metres per second of game time along the
//     world's +Z, -X, -Z and +X (the view looks along +Z); two keys walk the diagonal at the same
//     speed, opposite keys cancel. The creature turns to face where it walks. Each step goes
//     through the character controller on the same object, to the point of the navigation mesh
//     nearest to where the step leads (within `kStepReach`): the mesh gives the ground's height,
//     and a step that leads off the mesh is not taken. Without a character controller the
//     creature does not walk.
//   - Holding `attackKey` swings the weapon manager's weapon (`WeaponManager::Attack`), one swing
//     after the other while the key stays down.
//
// Death: once a frame, when the stat `healthStat` of the creature's stats is at its minimum, the
// creature dies, once: it logs "[Brakken] <object name> died.", raises `onDeath` and takes no more
// input. Nothing brings it back.
#pragma once

#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Input/KeyCode.h"
#include "Platform/Reflection/EventList.h"

namespace platform::brakken {

class Tarrowkin : public Behaviour {
    PLATFORM_OBJECT(Tarrowkin, Behaviour)
public:
    // How far from where a step leads the navigation mesh is looked for, in metres.
    static constexpr float kStepReach = 1.0f;

    bool readInput = false;
    float walkSpeed = 4.0f;
    KeyCode attackKey = KeyCode::J;
    std::string healthStat = "Health";
    EventList<> onDeath;

    bool IsDead() const { return dead_; }

protected:
    void Update() override;

private:
    void Walk(float dt);
    void Die();

    bool dead_ = false;
};

}  // namespace platform::brakken
