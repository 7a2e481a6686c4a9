// `SettingsUI`: the settings panel, a view without settings of its own: five sliders (music and
// effects volume, graphics level, frame-rate level, resolution scale), percentage labels for the
// volumes, a frame-rate label with four tick labels, a row of resolution tick labels, a close and a
// support button. `SettingsHandler` binds it once, fills it and shows and hides it; every slider
// change goes to the handler, read at the moment of the event.
//
// Showing and hiding switch the panel's own object on and off, so the panel sits on an object of
// its own below the handler's. Values are shown with `SyncFromHandler` without raising any slider
// event. Every reference is optional; empty entries of the tick-label lists are skipped.
#pragma once

#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

namespace platform {
class CanvasGroup;
class Slider;
class Text;
}  // namespace platform

class SettingsHandler;

class SettingsUI : public platform::Behaviour {
    PLATFORM_OBJECT(SettingsUI, platform::Behaviour)
public:
    platform::Ref<platform::CanvasGroup> canvasGroup;
    platform::Ref<platform::Slider> musicSlider;
    platform::Ref<platform::Text> musicPercentText;
    platform::Ref<platform::Slider> sfxSlider;
    platform::Ref<platform::Text> sfxPercentText;
    platform::Ref<platform::Slider> graphicsSlider;
    platform::Ref<platform::Slider> fpsSlider;
    platform::Ref<platform::Text> fpsValueText;
    std::vector<platform::Ref<platform::Text>> fpsTickTexts;
    platform::Ref<platform::Slider> resolutionScaleSlider;
    std::vector<platform::Ref<platform::Text>> resolutionTickTexts;

    bool IsVisible() const { return isVisible_; }

    // Keeps the handler and adds one value-changed listener to each slider (never removed).
    void Bind(SettingsHandler* h);
    void SyncFromHandler(float music01, float sfx01, int gfxLevel, int fpsLevel, int resScaleLevel,
                         const std::vector<std::string>& resolutionTickLabels);
    void RefreshResolutionTicks(const std::vector<std::string>& labels);
    void Show();
    void Hide();
    void HideImmediate() { Hide(); }
    void SetGraphicsInteractable(bool value);
    void SetResolutionInteractable(bool value);
    void CloseButton();
    void SupportButton();

protected:
    void Awake() override;

private:
    static void SetPercentText(platform::Text* label, float value01);
    void RefreshFpsLabel(int fpsLevel);

    platform::Ref<SettingsHandler> handler;
    bool isVisible_ = false;
};
