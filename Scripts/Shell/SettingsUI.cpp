/*
 * Links the settings sliders to the handler in both directions. User moves travel through the
 * listeners added by `Bind`, which pass the slider value to the handler and refresh the volume or
 * frame-rate label; the handler's values come back through `SyncFromHandler`, which sets the
 * sliders silently so that nothing echoes. `Bind` has to come before the first sync, because the
 * frame-rate labels need the bound handler. The close and support buttons use the handler's
 * statics and work without a binding.
 */
#include "Scripts/Shell/SettingsUI.h"

#include "Platform/Core/Maths.h"
#include "Platform/Core/World.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Scripts/Shell/SettingsHandler.h"

using namespace platform;

namespace {

// Turns a slider into a level picker with whole steps: a `max` of 3 gives the four levels 0, 1, 2
// and 3.
void SetRange(Slider* s, float max) {
    if (!s) return;
    s->SetMinValue(0.0f);
    s->SetMaxValue(max);
    s->SetWholeNumbers(true);
}

}  // namespace

void SettingsUI::Awake() {
    if (!canvasGroup) canvasGroup = GetComponentInChildren<CanvasGroup>(true);
    SetRange(graphicsSlider.get(), 2.0f);
    SetRange(fpsSlider.get(), 3.0f);
    // Index 4 is the last of the five presets in the handler's default list; a list of another
    // length needs another maximum here.
    SetRange(resolutionScaleSlider.get(), 4.0f);
}

// Meant to run once per panel: a second call would add a second set of listeners, and each move
// would then reach the handler twice. The listeners capture only the panel, so they use whichever
// handler is stored when they run.
void SettingsUI::Bind(SettingsHandler* h) {
    handler = h;
    // The listeners hold refs: a panel or handler gone by the time a slider moves is skipped.
    Ref<SettingsUI> self = this;
    if (Slider* s = musicSlider.get())
        s->onValueChanged.AddListener([self](float v) {
            SettingsUI* ui = self.get();
            if (!ui) return;
            if (SettingsHandler* hh = ui->handler.get()) hh->OnMusicSliderChanged(v);
            SetPercentText(ui->musicPercentText.get(), v);
        });
    if (Slider* s = sfxSlider.get())
        s->onValueChanged.AddListener([self](float v) {
            SettingsUI* ui = self.get();
            if (!ui) return;
            if (SettingsHandler* hh = ui->handler.get()) hh->OnSfxSliderChanged(v);
            SetPercentText(ui->sfxPercentText.get(), v);
        });
    if (Slider* s = graphicsSlider.get())
        s->onValueChanged.AddListener([self](float v) {
            SettingsUI* ui = self.get();
            if (!ui) return;
            if (SettingsHandler* hh = ui->handler.get()) hh->OnGraphicsSliderChanged(v);
        });
    if (Slider* s = fpsSlider.get())
        s->onValueChanged.AddListener([self](float v) {
            SettingsUI* ui = self.get();
            if (!ui) return;
            if (SettingsHandler* hh = ui->handler.get()) hh->OnFpsSliderChanged(v);
            // The slider reports a float and the label needs a level: 2.0 becomes level 2, shown
            // as 90.
            ui->RefreshFpsLabel(RoundToInt(v));
        });
    if (Slider* s = resolutionScaleSlider.get())
        s->onValueChanged.AddListener([self](float v) {
            SettingsUI* ui = self.get();
            if (!ui) return;
            if (SettingsHandler* hh = ui->handler.get()) hh->OnResolutionScaleSliderChanged(v);
        });
}

void SettingsUI::SyncFromHandler(float music01, float sfx01, int gfxLevel, int fpsLevel, int resScaleLevel,
                                 const std::vector<std::string>& resolutionTickLabels) {
    // The listeners stay silent here, so the labels they would refresh are written explicitly
    // below.
    if (Slider* s = musicSlider.get()) s->SetValueWithoutNotify(music01);
    if (Slider* s = sfxSlider.get()) s->SetValueWithoutNotify(sfx01);
    if (Slider* s = graphicsSlider.get()) s->SetValueWithoutNotify(static_cast<float>(gfxLevel));
    if (Slider* s = fpsSlider.get()) s->SetValueWithoutNotify(static_cast<float>(fpsLevel));
    if (Slider* s = resolutionScaleSlider.get()) s->SetValueWithoutNotify(static_cast<float>(resScaleLevel));
    SetPercentText(musicPercentText.get(), music01);
    SetPercentText(sfxPercentText.get(), sfx01);
    RefreshFpsLabel(fpsLevel);
    RefreshResolutionTicks(resolutionTickLabels);
}

// Rounds to the nearest percent: 0.456 gives "46%". The value is not bounded here, so callers pass
// 0..1.
void SettingsUI::SetPercentText(Text* label, float value01) {
    if (!label) return;
    label->text = std::to_string(RoundToInt(value01 * 100.0f)) + "%";
}

void SettingsUI::RefreshFpsLabel(int fpsLevel) {
    SettingsHandler* h = handler.get();
    if (!h) return;
    const int fps = h->GetFpsFromLevel(fpsLevel);
    if (Text* t = fpsValueText.get()) t->text = std::to_string(fps);
    static const char* const kTicks[] = {"30Hz", "60Hz", "90Hz", "120Hz"};
    // All or nothing: a list with fewer than four entries keeps its texts, and entries past the
    // fourth are left alone. `kTicks` repeats the rates of `GetFpsFromLevel` and has to change
    // with them.
    if (fpsTickTexts.size() < 4) return;
    for (size_t i = 0; i < 4; ++i)
        if (Text* t = fpsTickTexts[i].get()) t->text = kTicks[i];
}

// Pairs by index up to the shorter list: with seven texts and five labels, the last two texts keep
// what they show.
void SettingsUI::RefreshResolutionTicks(const std::vector<std::string>& labels) {
    const size_t n = std::min(resolutionTickTexts.size(), labels.size());
    for (size_t i = 0; i < n; ++i)
        if (Text* t = resolutionTickTexts[i].get()) t->text = labels[i];
}

void SettingsUI::Show() {
    sceneObject()->SetActive(true);
    isVisible_ = true;
    if (CanvasGroup* cg = canvasGroup.get()) {
        cg->alpha = 1.0f;
        cg->blocksRaycasts = true;
        cg->interactable = true;
    }
}

// Runs `Show` backwards: the object goes off last, so code reacting to that already reads
// `IsVisible` as false.
void SettingsUI::Hide() {
    isVisible_ = false;
    if (CanvasGroup* cg = canvasGroup.get()) {
        cg->alpha = 0.0f;
        cg->blocksRaycasts = false;
        cg->interactable = false;
    }
    sceneObject()->SetActive(false);
}

// Affects user input only; `SyncFromHandler` can still move a locked slider to show the level in
// force.
void SettingsUI::SetGraphicsInteractable(bool value) {
    if (Slider* s = graphicsSlider.get()) s->interactable = value;
}

void SettingsUI::SetResolutionInteractable(bool value) {
    if (Slider* s = resolutionScaleSlider.get()) s->interactable = value;
}

void SettingsUI::CloseButton() { SettingsHandler::CloseStatic(); }

void SettingsUI::SupportButton() {
    if (SettingsHandler* h = SettingsHandler::Instance.get()) h->OpenSupport();
}

void SettingsUI::Reflect(TypeBuilder<SettingsUI>& b) {
    b.Field("canvasGroup", &SettingsUI::canvasGroup)
        .Field("musicSlider", &SettingsUI::musicSlider)
        .Field("musicPercentText", &SettingsUI::musicPercentText)
        .Field("sfxSlider", &SettingsUI::sfxSlider)
        .Field("sfxPercentText", &SettingsUI::sfxPercentText)
        .Field("graphicsSlider", &SettingsUI::graphicsSlider)
        .Field("fpsSlider", &SettingsUI::fpsSlider)
        .Field("fpsValueText", &SettingsUI::fpsValueText)
        .Field("fpsTickTexts", &SettingsUI::fpsTickTexts)
        .Field("resolutionScaleSlider", &SettingsUI::resolutionScaleSlider)
        .Field("resolutionTickTexts", &SettingsUI::resolutionTickTexts)
        .PrivateField("handler", &SettingsUI::handler)
        .Property("IsVisible", &SettingsUI::IsVisible)
        .Method("Show", &SettingsUI::Show)
        .Method("Hide", &SettingsUI::Hide)
        .Method("HideImmediate", &SettingsUI::HideImmediate)
        .Method("SetGraphicsInteractable", &SettingsUI::SetGraphicsInteractable)
        .Method("SetResolutionInteractable", &SettingsUI::SetResolutionInteractable)
        .Method("CloseButton", &SettingsUI::CloseButton)
        .Method("SupportButton", &SettingsUI::SupportButton);
}

PLATFORM_REGISTER_TYPE(SettingsUI, "SettingsUI")
