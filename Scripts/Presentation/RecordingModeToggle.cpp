/*
 * Keeps two independent switches, one for the interface and one for the player, and applies each
 * to the scene when it changes. Keys and outside callers all end in `SetUIVisible` and
 * `SetPlayerVisible`, which store the flag first and then call `ApplyUI` or `ApplyPlayer`. The
 * flag therefore changes even when there is no camera or player root to act on. `hiddenRenderers`
 * carries the memory from a hide to the next show, while `cachedPlayerRenderers` is only the
 * working list for a hide.
 */
#include "Scripts/Presentation/RecordingModeToggle.h"

#include "Platform/Core/Log.h"
#include "Platform/Input/Input.h"
#include "Platform/Rendering/LayerMask.h"

using namespace platform;

namespace {
// Room set aside at wake so that rebuilding the list rarely allocates; a larger player just makes
// the vector grow.
constexpr size_t kRendererCapacity = 128;
}

void RecordingModeToggle::Awake() {
    cachedPlayerRenderers.reserve(kRendererCapacity);
    // The camera and the layer index must both be known before `ApplyUI` below, which skips the
    // culling mask without them.
    ResolveCamera();
    uiLayer = LayerMask::NameToLayer(uiLayerName);
    if (uiLayer == -1 && logChanges)
        Log::Warning("[RecordingModeToggle] UI layer '{0}' not found. Create/assign it in Wrenforge.",
                     uiLayerName);
    CachePlayerRenderers();
    ApplyUI(uiVisible);
    ApplyPlayer(playerVisible);
}

void RecordingModeToggle::ResolveCamera() {
    if (targetCamera) return;
    if (Camera* main = Camera::main()) {
        targetCamera = main;
        return;
    }
    for (Camera* c : world()->FindObjectsByType<Camera>(true)) {
        if (c->enabled()) {
            targetCamera = c;
            return;
        }
    }
    targetCamera = nullptr;
}

void RecordingModeToggle::Update() {
    if (!targetCamera || !targetCamera->isActiveAndEnabled()) ResolveCamera();
    if (Input::GetKeyDown(toggleUIKey)) SetUIVisible(!uiVisible);
    if (Input::GetKeyDown(togglePlayerKey)) SetPlayerVisible(!playerVisible);
    if (Input::GetKeyDown(toggleRecordingModeKey)) {
        // A mixed state counts as not hidden: with the interface shown and the player hidden, the
        // first press hides both and the second shows both.
        bool show = !uiVisible && !playerVisible;
        SetUIVisible(show);
        SetPlayerVisible(show);
    }
}

// Sets a fixed state and does not toggle, so calling it twice with the same value is harmless.
void RecordingModeToggle::SetRecordingMode(bool enabled) {
    SetUIVisible(!enabled);
    SetPlayerVisible(!enabled);
}

void RecordingModeToggle::SetUIVisible(bool visible) {
    uiVisible = visible;
    ApplyUI(visible);
    if (logChanges) Log::Info("[RecordingModeToggle] UI Visible = {0}", visible);
}

void RecordingModeToggle::SetPlayerVisible(bool visible) {
    playerVisible = visible;
    ApplyPlayer(visible);
    if (logChanges) Log::Info("[RecordingModeToggle] Player Visible = {0}", visible);
}

void RecordingModeToggle::ApplyUI(bool visible) {
    if (Camera* cam = targetCamera.get(); cam && uiLayer != -1) {
        // For layer 5 the bit is 32: showing sets it, hiding clears it. Unsigned arithmetic keeps
        // the shift well defined for layer 31 too.
        unsigned bit = 1u << static_cast<unsigned>(uiLayer);
        unsigned mask = static_cast<unsigned>(cam->cullingMask);
        cam->cullingMask = static_cast<int>(visible ? (mask | bit) : (mask & ~bit));
    }
    for (const Ref<SceneObject>& root : uiRoots)
        if (SceneObject* o = root.get()) o->SetActive(visible);
}

void RecordingModeToggle::ApplyPlayer(bool visible) {
    if (!playerRoot) return;
    CachePlayerRenderers();
    if (visible) {
        // Works from the remembered list and not from the fresh one, so a renderer that has since
        // been moved out from under the root is switched back on as well.
        for (const Ref<Renderer>& r : hiddenRenderers)
            if (Renderer* live = r.get()) live->SetEnabled(true);
        hiddenRenderers.clear();
        return;
    }
    for (const Ref<Renderer>& r : cachedPlayerRenderers) {
        Renderer* live = r.get();
        // Skipping renderers that are already off keeps those left disabled out of the memory. It
        // also makes a second hide harmless: nothing is added twice, and a renderer that appeared
        // since the first hide is caught.
        if (!live || !live->enabled()) continue;
        live->SetEnabled(false);
        hiddenRenderers.push_back(r);
    }
}

void RecordingModeToggle::CachePlayerRenderers() {
    cachedPlayerRenderers.clear();
    if (Transform* root = playerRoot.get())
        for (Renderer* r : root->GetComponentsInChildren<Renderer>(true))
            cachedPlayerRenderers.emplace_back(r);
}

// Asks the hierarchy as it is now and not `hiddenRenderers`, so the answer is also true for
// renderers added after the hide and for ones that were off before it.
bool RecordingModeToggle::IsHidingRenderer(const Renderer* r) const {
    const Transform* root = playerRoot.get();
    return !playerVisible && root && r && r->transform()->IsChildOf(root);
}

void RecordingModeToggle::Reflect(TypeBuilder<RecordingModeToggle>& b) {
    b.Field("toggleUIKey", &RecordingModeToggle::toggleUIKey)
        .Field("togglePlayerKey", &RecordingModeToggle::togglePlayerKey)
        .Field("toggleRecordingModeKey", &RecordingModeToggle::toggleRecordingModeKey)
        .Field("targetCamera", &RecordingModeToggle::targetCamera)
        .Field("uiLayerName", &RecordingModeToggle::uiLayerName)
        .Field("uiRoots", &RecordingModeToggle::uiRoots)
        .Field("playerRoot", &RecordingModeToggle::playerRoot)
        .Field("logChanges", &RecordingModeToggle::logChanges)
        .PrivateField("uiVisible", &RecordingModeToggle::uiVisible)
        .PrivateField("playerVisible", &RecordingModeToggle::playerVisible)
        .PrivateField("uiLayer", &RecordingModeToggle::uiLayer)
        .PrivateField("cachedPlayerRenderers", &RecordingModeToggle::cachedPlayerRenderers)
        .PrivateField("hiddenRenderers", &RecordingModeToggle::hiddenRenderers)
        .Method("SetRecordingMode", &RecordingModeToggle::SetRecordingMode)
        .Method("SetUIVisible", &RecordingModeToggle::SetUIVisible)
        .Method("SetPlayerVisible", &RecordingModeToggle::SetPlayerVisible)
        .Property("IsUIVisible", &RecordingModeToggle::IsUIVisible)
        .Property("IsPlayerVisible", &RecordingModeToggle::IsPlayerVisible);
}

PLATFORM_REGISTER_TYPE(RecordingModeToggle, "RecordingModeToggle")
