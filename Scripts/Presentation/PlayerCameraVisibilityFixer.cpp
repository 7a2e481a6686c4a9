/*
 * Repairs a player that other code left invisible, by polling and not by waiting for an event.
 * `Update` only decides when a pass is due; `CheckAndFixNow` does the pass and can also be called
 * directly, which leaves the timer as it is. A pass works on the lists that `CacheComponents`
 * filled and repairs renderers first, then layers, then animators. It ends by looking for a
 * renderer that is really seen, and gathers the lists again if there is none, which helps the next
 * pass and not the one that is ending.
 */
#include "Scripts/Presentation/PlayerCameraVisibilityFixer.h"

#include "Platform/Core/Log.h"
#include "Platform/Rendering/LayerMask.h"
#include "Platform/Time/Time.h"
#include "Scripts/Presentation/RecordingModeToggle.h"

using namespace platform;

namespace {
constexpr float kFirstCheckDelay = 0.05f;
}

void PlayerCameraVisibilityFixer::Awake() {
    if (!playerRoot) playerRoot = transform();
    CacheComponents();
}

void PlayerCameraVisibilityFixer::OnEnable() {
    // Overwrites a deadline left from before a disable, so an enable never waits out the rest of
    // an old interval.
    _nextCheck = Time::realtimeSinceStartup() + kFirstCheckDelay;
}

void PlayerCameraVisibilityFixer::Update() {
    if (!autoCheck) return;
    float now = Time::realtimeSinceStartup();
    if (now < _nextCheck) return;
    // Counted from now and not from the old deadline, so a stall leads to one late pass and not to
    // a burst. With 0.25 s, a check due at 10.00 that runs at 10.40 puts the next one at 10.65.
    _nextCheck = now + checkInterval;
    CheckAndFixNow();
}

void PlayerCameraVisibilityFixer::CacheComponents() {
    _renderers.clear();
    _animators.clear();
    // Counted before the root is tested, so an attempt without a root counts too.
    ++cacheCount;
    Transform* root = playerRoot.get();
    if (!root) return;
    for (Renderer* r : root->GetComponentsInChildren<Renderer>(true)) _renderers.emplace_back(r);
    for (Animator* a : root->GetComponentsInChildren<Animator>(true)) _animators.emplace_back(a);
}

bool PlayerCameraVisibilityFixer::HeldHidden(const Renderer* r) const {
    for (const RecordingModeToggle* t : recorders)
        if (t->IsHidingRenderer(r)) return true;
    return false;
}

void PlayerCameraVisibilityFixer::CheckAndFixNow() {
    if (!playerRoot) playerRoot = transform();
    if (!targetCamera) targetCamera = Camera::main();
    Camera* cam = targetCamera.get();
    if (!cam) return;
    // Entries whose renderer has been destroyed still fill the list, so this catches only a
    // gathering that found nothing; the test at the end of the pass catches the rest.
    if (_renderers.empty()) CacheComponents();

    bool fixed = false;
    if (forceEnableRenderers) {
        // Holds only the toggles that hide the player right now. They are raw pointers, so the
        // list is emptied again when this step ends and `HeldHidden` must not be relied on outside
        // it.
        recorders.clear();
        for (RecordingModeToggle* t : world()->FindObjectsByType<RecordingModeToggle>(true))
            if (!t->IsPlayerVisible()) recorders.push_back(t);
        for (const Ref<Renderer>& ref : _renderers) {
            Renderer* r = ref.get();
            if (!r || !r->sceneObject()->activeInHierarchy() || r->enabled() || HeldHidden(r)) continue;
            r->SetEnabled(true);
            fixed = true;
        }
        recorders.clear();
    }
    if (forceLayerIfCulled) {
        int target = LayerMask::NameToLayer(visibleLayerName);
        if (target < 0) target = 0;
        int mask = cam->cullingMask;
        for (const Ref<Renderer>& ref : _renderers) {
            Renderer* r = ref.get();
            if (!r || !r->sceneObject()->activeInHierarchy()) continue;
            if (LayerMask::Contains(mask, r->sceneObject()->layer())) continue;
            // The layer belongs to the object, so everything else that reads this object's layer
            // sees the change too.
            r->sceneObject()->SetLayer(target);
            fixed = true;
        }
    }
    if (forceEnableAnimators) {
        for (const Ref<Animator>& ref : _animators) {
            Animator* a = ref.get();
            if (!a || !a->sceneObject()->activeInHierarchy() || a->enabled()) continue;
            a->SetEnabled(true);
            fixed = true;
        }
    }
    // One visible renderer is enough to keep the lists. None may mean that the model was swapped,
    // but also that the player is just out of view, in which case every pass gathers again.
    bool seen = false;
    for (const Ref<Renderer>& ref : _renderers) {
        const Renderer* r = ref.get();
        if (r && r->enabled() && r->sceneObject()->activeInHierarchy() && r->isVisible()) {
            seen = true;
            break;
        }
    }
    if (!seen) CacheComponents();
    if (fixed && logWhenFixed)
        Log::InfoAt(this, "[PlayerCameraVisibilityFixer] Fixed hidden player for camera '{0}'.", cam->name());
}

void PlayerCameraVisibilityFixer::Reflect(TypeBuilder<PlayerCameraVisibilityFixer>& b) {
    b.Field("playerRoot", &PlayerCameraVisibilityFixer::playerRoot)
        .Field("targetCamera", &PlayerCameraVisibilityFixer::targetCamera)
        .Field("autoCheck", &PlayerCameraVisibilityFixer::autoCheck)
        .Field("checkInterval", &PlayerCameraVisibilityFixer::checkInterval)
        .Field("forceEnableRenderers", &PlayerCameraVisibilityFixer::forceEnableRenderers)
        .Field("forceLayerIfCulled", &PlayerCameraVisibilityFixer::forceLayerIfCulled)
        .Field("visibleLayerName", &PlayerCameraVisibilityFixer::visibleLayerName)
        .Field("forceEnableAnimators", &PlayerCameraVisibilityFixer::forceEnableAnimators)
        .Field("logWhenFixed", &PlayerCameraVisibilityFixer::logWhenFixed)
        .PrivateField("_nextCheck", &PlayerCameraVisibilityFixer::_nextCheck)
        .PrivateField("_renderers", &PlayerCameraVisibilityFixer::_renderers)
        .PrivateField("_animators", &PlayerCameraVisibilityFixer::_animators)
        .Method("CheckAndFixNow", &PlayerCameraVisibilityFixer::CheckAndFixNow)
        .Property("CacheCount", &PlayerCameraVisibilityFixer::CacheCount);
}

PLATFORM_REGISTER_TYPE(PlayerCameraVisibilityFixer, "PlayerCameraVisibilityFixer")
