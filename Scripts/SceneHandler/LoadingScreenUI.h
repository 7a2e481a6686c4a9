// `LoadingScreenUI`: the full-screen view shown while `SceneLoader` changes scenes: a progress bar
// and the word "LOADING" with zero to three animated dots. It sits among the children of the
// loader's kept-alive object, so it survives every scene load, and it has no logic beyond
// presentation: the loader decides when it shows, hides and what the bar says.
//
// Every time value is real (unscaled) time, so the fades and the dots keep moving at time scale 0.
// Every reference is optional: without a canvas group the view switches on and off with no fade,
// without a bar `SetProgress` does nothing, without a label there are no dots.
//
// `Show()` and `Hide()` are waiting routines meant to run on another component (the loader), which
// may outlive this view: they end quietly at their next step once the view is destroyed.
#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Time/Routine.h"

namespace platform {
class CanvasGroup;
class Image;
class Text;
}  // namespace platform

class LoadingScreenUI : public platform::Behaviour {
    PLATFORM_OBJECT(LoadingScreenUI, platform::Behaviour)
public:
    // Drives alpha, input blocking and interactivity; when missing at wake, the first canvas group
    // on this object or below it (inactive ones included) is taken.
    platform::Ref<platform::CanvasGroup> canvasGroup;
    // The bar: its fill amount (0 to 1) is the progress.
    platform::Ref<platform::Image> progressBarFill;
    // Shows "LOADING" and the dots.
    platform::Ref<platform::Text> loadingText;
    // Duration of each fade in seconds; below 0.01 counts as 0.01.
    float fadeDuration = 0.18f;
    bool animateDots = true;
    // Dot-count steps per second.
    float dotsSpeed = 2.0f;

    // Bar fill = p clamped to 0..1.
    void SetProgress(float p);
    // Activates the view and fades it in to alpha 1 over the fade duration, blocking input.
    platform::Routine Show();
    // Stops blocking input at once, fades out to alpha 0, then deactivates the view's object.
    platform::Routine Hide();
    // Active, fully transparent, not blocking input, bar at 0.
    void HideImmediate();

protected:
    void Awake() override;
    void Update() override;
};
