/*
 * Moves an object in three phases: a wait, a short aiming stretch and a fixed course. OnEnable
 * resets the pose and starts a coroutine, which handles the first two phases and translates the
 * object itself while canMove is false. It then sets canMove, and Update takes over along the
 * movementDirection left behind.
 */
#include "Scripts/Presentation/MoveForward.h"

#include "Platform/Time/Time.h"

using namespace platform;

namespace {
// Compared with squared lengths, so it stands for a length of 1e-5; normalizing anything shorter
// would divide by almost zero.
constexpr float kMinSquaredLength = 1e-10f;
const Vector3 kWorldForward(0, 0, 1);
}  // namespace

void MoveForward::Awake() {
    _transform = transform();
    initialLocalPosition = transform()->localPosition();
}

void MoveForward::OnEnable() {
    canMove = false;
    Transform* t = transform();
    t->SetLocalPosition(initialLocalPosition);
    // Needed before forward() is read below: with an identity local rotation that is the parent's
    // forward, not the object's previous heading.
    t->SetLocalRotation(Quaternion(1, 0, 0, 0));
    if (SceneObject* p = world()->FindWithTag("Player")) {
        player = p->transform();
        movementDirection = kWorldForward;
    } else {
        player = nullptr;
        movementDirection = t->forward();
    }
    if (sequence) StopRoutine(sequence);
    sequence = StartRoutine(InitializationAndSampling());
}

Routine MoveForward::InitializationAndSampling() {
    co_await WaitSeconds(startDelay);
    if (!player) {
        canMove = true;
        co_return;
    }
    float start = Time::time();
    while (Time::time() < start + SamplingDuration) {
        if (Transform* p = player.get()) {
            // From the origin to a player at (3, 2, 4) this ends as (3, 0, 4), normalized to (0.6,
            // 0, 0.8); too short an offset keeps the previous heading.
            Vector3 flat = p->position() - transform()->position();
            flat.y = 0.0f;
            if (glm::dot(flat, flat) >= kMinSquaredLength) movementDirection = glm::normalize(flat);
        }
        transform()->Translate(movementDirection * speed * Time::deltaTime());
        co_await NextFrame();
    }
    movementDirection = glm::dot(movementDirection, movementDirection) < kMinSquaredLength
                            ? kWorldForward
                            : glm::normalize(movementDirection);
    canMove = true;
}

void MoveForward::Update() {
    if (canMove) transform()->Translate(movementDirection * speed * Time::deltaTime());
}

void MoveForward::OnDisable() {
    canMove = false;
}

void MoveForward::Reflect(TypeBuilder<MoveForward>& b) {
    b.Field("speed", &MoveForward::speed)
        .Field("startDelay", &MoveForward::startDelay)
        .PrivateField("canMove", &MoveForward::canMove)
        .PrivateField("player", &MoveForward::player)
        .PrivateField("initialLocalPosition", &MoveForward::initialLocalPosition)
        .PrivateField("movementDirection", &MoveForward::movementDirection)
        .PrivateField("_transform", &MoveForward::_transform)
        .Property("CanMove", &MoveForward::CanMove);
}

PLATFORM_REGISTER_TYPE(MoveForward, "MoveForward")
