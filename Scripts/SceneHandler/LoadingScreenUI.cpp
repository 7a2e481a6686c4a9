/*
 * Presents loading progress through a canvas group, a fill image and a label. The two fades are
 * frame-by-frame routines that start from the alpha they find and share the canvas group, so the
 * caller must stop one before running the other. References are fetched afresh after each wait,
 * because a scene change can destroy them in between.
 */
#include "Scripts/SceneHandler/LoadingScreenUI.h"

#include <algorithm>
#include <string>

#include "Platform/Core/Maths.h"
#include "Platform/Core/World.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

using namespace platform;

void LoadingScreenUI::Reflect(TypeBuilder<LoadingScreenUI>& b) {
    b.Field("canvasGroup", &LoadingScreenUI::canvasGroup)
        .Field("progressBarFill", &LoadingScreenUI::progressBarFill)
        .Field("loadingText", &LoadingScreenUI::loadingText)
        .Field("fadeDuration", &LoadingScreenUI::fadeDuration)
        .Field("animateDots", &LoadingScreenUI::animateDots)
        .Field("dotsSpeed", &LoadingScreenUI::dotsSpeed)
        .Method("SetProgress", &LoadingScreenUI::SetProgress)
        .Method("HideImmediate", &LoadingScreenUI::HideImmediate);
}
PLATFORM_REGISTER_TYPE(LoadingScreenUI, "LoadingScreenUI")

void LoadingScreenUI::Awake() {
    if (!canvasGroup) canvasGroup = GetComponentInChildren<CanvasGroup>(true);
}

void LoadingScreenUI::SetProgress(float p) {
    if (Image* bar = progressBarFill.get()) bar->SetFillAmount(Clamp01(p));
}

void LoadingScreenUI::HideImmediate() {
    // The object stays active while invisible, ready for a fade-in; the alpha test in Update keeps
    // the dots still meanwhile.
    sceneObject()->SetActive(true);
    if (CanvasGroup* cg = canvasGroup.get()) {
        cg->alpha = 0.0f;
        cg->blocksRaycasts = false;
        cg->interactable = false;
    }
    if (Image* bar = progressBarFill.get()) bar->SetFillAmount(0.0f);
}

Routine LoadingScreenUI::Show() {
    // Runs on another component: `self` tells whether this view still exists after each wait.
    Ref<LoadingScreenUI> self(this);
    sceneObject()->SetActive(true);
    if (!canvasGroup) co_return;
    canvasGroup->blocksRaycasts = true;
    canvasGroup->interactable = true;
    // Starting from the present alpha avoids a jump: from 0.4, half the duration gives 0.7.
    const float start = canvasGroup->alpha;
    // The lower bound also keeps the division by the duration away from zero.
    const float dur = std::max(fadeDuration, 0.01f);
    float t = 0.0f;
    for (;;) {
        CanvasGroup* cg = canvasGroup.get();
        if (!cg) co_return;
        // Tested before time is added, so the last step sets exactly 1 one frame after the
        // duration has passed.
        if (t >= dur) {
            cg->alpha = 1.0f;
            co_return;
        }
        t += Time::unscaledDeltaTime();
        cg->alpha = start + (1.0f - start) * Clamp01(t / dur);
        co_await NextFrame();
        // Must come straight after the wait, before the loop touches a member again.
        if (!self) co_return;
    }
}

Routine LoadingScreenUI::Hide() {
    Ref<LoadingScreenUI> self(this);
    if (!canvasGroup) {
        sceneObject()->SetActive(false);
        co_return;
    }
    // Input is released before the fade, so the scene underneath can be used while the view is
    // still fading.
    canvasGroup->blocksRaycasts = false;
    canvasGroup->interactable = false;
    const float start = canvasGroup->alpha;
    const float dur = std::max(fadeDuration, 0.01f);
    float t = 0.0f;
    for (;;) {
        CanvasGroup* cg = canvasGroup.get();
        // Losing the group in mid-fade still ends with the view switched off.
        if (!cg) {
            sceneObject()->SetActive(false);
            co_return;
        }
        if (t >= dur) {
            cg->alpha = 0.0f;
            sceneObject()->SetActive(false);
            co_return;
        }
        t += Time::unscaledDeltaTime();
        // Scales the starting alpha: from 0.5, half the duration gives 0.25.
        cg->alpha = start * (1.0f - Clamp01(t / dur));
        co_await NextFrame();
        if (!self) co_return;
    }
}

void LoadingScreenUI::Update() {
    Text* label = loadingText.get();
    CanvasGroup* cg = canvasGroup.get();
    // Written as a negated comparison so that a NaN alpha also counts as invisible.
    if (!label || !animateDots || !cg || !(cg->alpha > 0.01f)) return;
    // Whole steps of real time; kept in 0..3 for any speed, negative ones included.
    const int steps = TruncToInt(static_cast<double>(Time::realtimeSinceStartup() * dotsSpeed));
    // At 2 steps per second, 1.7 seconds give 3.4, cut to 3 steps and three dots. In C++ the
    // remainder of -1 by 4 is -1, and adding 4 before the second remainder turns it into 3.
    const int dots = ((steps % 4) + 4) % 4;
    label->text = "LOADING" + std::string(static_cast<size_t>(dots), '.');
}
