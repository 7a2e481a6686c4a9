/*
 * Hides a character that is too far from the player or out of the camera's view, and shows it
 * again when neither holds. A routine started at each enabling calls Evaluate at intervals, and
 * Evaluate calls SetCulled only when the answer changes. When hiding deactivates the whole object,
 * that routine dies with it, so WatchHidden takes over on the driver until the character is shown.
 * isCulled is the state both routines rely on.
 */
#include "Scripts/Gameplay/NPCCullingController.h"

#include "Platform/Random/Random.h"
#include "Scripts/Gameplay/NPCCullingDriver.h"

using namespace platform;

void NPCCullingController::Awake() {
    // The animator is looked for among active children only, while the renderers below include
    // those on inactive ones. Both are collected once, so parts added later are not switched.
    animator = GetComponentInChildren<Animator>(false);
    renderers.clear();
    for (Renderer* r : GetComponentsInChildren<Renderer>(true)) renderers.emplace_back(r);
    if (!playerCamera) playerCamera = Camera::main();
}

void NPCCullingController::OnEnable() {
    StartRoutine(CullingLoop());
}

void NPCCullingController::SetReferences(Transform* playerTransform, Camera* cam) {
    player = playerTransform;
    playerCamera = cam;
}

bool NPCCullingController::AreAllReferencesSet() const {
    return player && playerCamera;
}

Routine NPCCullingController::CullingLoop() {
    // A random first wait spreads the checks of characters enabled in the same frame over half a
    // second.
    co_await WaitSeconds(Random::Range(0.0f, 0.5f));
    // Deactivating the object (hiding with `disableGameObject`) stops this routine with it.
    while (enabled()) {
        Evaluate();
        co_await WaitSeconds(checkInterval);
    }
}

// Runs on the driver, not on the controller, and so can outlive it. It therefore holds a Ref and
// fetches the pointer again after each wait.
Routine NPCCullingController::WatchHidden(Ref<NPCCullingController> self) {
    for (;;) {
        NPCCullingController* c = self.get();
        if (!c) co_return;
        co_await WaitSeconds(c->checkInterval);
        c = self.get();
        // Shown by someone else, destroyed or switched off by a designer: nothing left to watch.
        if (!c || !c->enabled() || !c->isCulled || c->sceneObject()->activeSelf() || c->isDestroying())
            co_return;
        // Showing the character here reactivates its object, whose OnEnable starts a fresh
        // CullingLoop.
        c->Evaluate();
        if (!c->isCulled) co_return;  // shown again: its own loop has taken over
    }
}

float NPCCullingController::DistanceToPlayer() const {
    // Requires player to be set; both uses in Evaluate test it first.
    return glm::distance(player->position(), transform()->position());
}

void NPCCullingController::Evaluate() {
    // Starts from shown, so without a player neither test can hide the character. With maxDistance
    // 60 and minViewCullDistance 15, a character at 70 m is hidden, one at 30 m only when out of
    // view, and one at 10 m not at all.
    bool hide = false;
    if (useDistanceCulling && player && DistanceToPlayer() > maxDistance) hide = true;
    if (!hide && useViewCulling && playerCamera && player && DistanceToPlayer() > minViewCullDistance &&
        !IsVisibleFromCamera())
        hide = true;
    // Parts that other code switches in between are left alone until the result next changes.
    if (hide != isCulled) SetCulled(hide);
}

bool NPCCullingController::IsVisibleFromCamera() const {
    Camera* cam = playerCamera.get();
    if (!cam) return true;
    Vector3 v = cam->WorldToViewportPoint(transform()->position());
    // Tests the object's position only, not the extent of its renderers, and a point exactly on a
    // viewport edge counts as not visible. The z test is needed because a point behind the camera
    // can also project into the 0 to 1 range.
    return v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
}

void NPCCullingController::SetCulled(bool value) {
    // Set before anything is switched, because SetActive can run callbacks and WatchHidden stops
    // as soon as it finds the flag false.
    isCulled = value;
    bool shown = !value;
    if (disableGameObject) {
        SceneObject* self = sceneObject();
        self->SetActive(shown);
        // The routine that tested this character stopped with its object; keep testing from the
        // driver so that the character comes back. Deactivation may have destroyed or disabled us.
        if (value && !self->activeSelf() && enabled() && !isDestroying())
            NPCCullingDriver::For(*world())->StartRoutine(WatchHidden(Ref<NPCCullingController>(this)));
        // With disableGameObject the finer switches below are not used, since the whole object is
        // already off or on.
        return;
    }
    // The animator is switched only when the designer asks for it.
    if (disableAnimator)
        if (Animator* a = animator.get()) a->SetEnabled(shown);
    // Showing enables every collected renderer, including those that were disabled before the
    // character was hidden.
    if (disableRenderers)
        for (const Ref<Renderer>& r : renderers)
            if (Renderer* rr = r.get()) rr->SetEnabled(shown);
    if (disableBehaviours)
        for (const Ref<Behaviour>& b : behavioursToDisable)
            if (Behaviour* bb = b.get()) bb->SetEnabled(shown);
}

void NPCCullingController::Reflect(TypeBuilder<NPCCullingController>& b) {
    b.Field("player", &NPCCullingController::player)
        .Field("playerCamera", &NPCCullingController::playerCamera)
        .Field("useDistanceCulling", &NPCCullingController::useDistanceCulling)
        .Field("maxDistance", &NPCCullingController::maxDistance)
        .Field("useViewCulling", &NPCCullingController::useViewCulling)
        .Field("minViewCullDistance", &NPCCullingController::minViewCullDistance)
        .Field("disableGameObject", &NPCCullingController::disableGameObject)
        .Field("disableAnimator", &NPCCullingController::disableAnimator)
        .Field("disableRenderers", &NPCCullingController::disableRenderers)
        .Field("disableBehaviours", &NPCCullingController::disableBehaviours)
        .Field("behavioursToDisable", &NPCCullingController::behavioursToDisable)
        .Field("checkInterval", &NPCCullingController::checkInterval)
        .PrivateField("isCulled", &NPCCullingController::isCulled)
        .PrivateField("animator", &NPCCullingController::animator)
        .PrivateField("renderers", &NPCCullingController::renderers)
        .Property("IsCulled", &NPCCullingController::IsCulled)
        .Method("AreAllReferencesSet", &NPCCullingController::AreAllReferencesSet)
        .PrivateMethod("ForceEnable", &NPCCullingController::ForceEnable)
        .PrivateMethod("ForceDisable", &NPCCullingController::ForceDisable);
}

PLATFORM_REGISTER_TYPE(NPCCullingController, "NPCCullingController")
