#include "Scripts/Shell/MenuTextButtonFX.h"

#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/RichText.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"

using namespace platform;

namespace {

Color Toward(const Color& c, const Color& t, float k) {
    return {c.r + (t.r - c.r) * k, c.g + (t.g - c.g) * k, c.b + (t.b - c.b) * k, c.a + (t.a - c.a) * k};
}

}  // namespace

void MenuTextButtonFX::Awake() {
    SceneObject* self = sceneObject();
    if (!tmp) tmp = self->GetComponent<RichText>();
    if (!legacyText) legacyText = self->GetComponent<Text>();
    if (!selectable) selectable = self->GetComponentInParent<Selectable>(true);
    if (!audioSource) {
        if (AudioSource* source = self->AddComponent<AudioSource>()) {
            source->playOnAwake = false;
            source->loop = false;
            source->spatialBlend = 0.0f;
            source->ignoreListenerPause = true;
            audioSource = source;
        }
    }
    baseScale = transform()->localScale();
    ApplyInstant();
}

bool MenuTextButtonFX::Interactable() const {
    const Selectable* s = selectable.get();
    return !s || s->IsInteractable();
}

Color MenuTextButtonFX::TargetColor() const {
    if (!Interactable()) return disabled;
    if (isPressed) return pressed;
    if (isHover) return hover;
    if (isSelected) return selected;
    return normal;
}

Vector3 MenuTextButtonFX::TargetScale() const {
    if (!scaleOnHover || !Interactable()) return baseScale;
    if (isPressed) return baseScale * pressScale;
    if (isHover || isSelected) return baseScale * hoverScale;
    return baseScale;
}

void MenuTextButtonFX::ApplyInstant() {
    const Color c = TargetColor();
    if (RichText* t = tmp.get()) t->color = c;
    if (Text* t = legacyText.get()) t->color = c;
    if (scaleOnHover) transform()->SetLocalScale(TargetScale());
}

void MenuTextButtonFX::Update() {
    const float k = Clamp01(Time::unscaledDeltaTime() * lerpSpeed);
    const Color c = TargetColor();
    if (RichText* t = tmp.get()) t->color = Toward(t->color, c, k);
    if (Text* t = legacyText.get()) t->color = Toward(t->color, c, k);
    if (scaleOnHover) {
        const Vector3 cur = transform()->localScale();
        transform()->SetLocalScale(cur + (TargetScale() - cur) * k);
    }
}

void MenuTextButtonFX::Play(const std::shared_ptr<AudioClip>& clip, float volume) {
    AudioSource* source = audioSource.get();
    if (clip && source) source->PlayOneShot(clip, volume);
}

void MenuTextButtonFX::OnPointerEnter(PointerEventData&) {
    if (!Interactable()) return;
    isHover = true;
    if (!hoverPlayed) {
        Play(hoverSfx, hoverVolume);
        hoverPlayed = true;
    }
    ApplyInstant();
}

void MenuTextButtonFX::OnPointerExit(PointerEventData&) {
    isHover = false;
    isPressed = false;
    hoverPlayed = false;
    ApplyInstant();
}

void MenuTextButtonFX::OnPointerDown(PointerEventData&) {
    if (!Interactable()) return;
    isPressed = true;
    Play(clickSfx, clickVolume);
    ApplyInstant();
}

void MenuTextButtonFX::OnPointerUp(PointerEventData&) {
    isPressed = false;
    ApplyInstant();
}

void MenuTextButtonFX::OnSelect(BaseEventData&) {
    if (!Interactable()) return;
    isSelected = true;
    Play(hoverSfx, hoverVolume);
    ApplyInstant();
}

void MenuTextButtonFX::OnDeselect(BaseEventData&) {
    isPressed = false;
    isSelected = false;
    hoverPlayed = false;
    ApplyInstant();
}

void MenuTextButtonFX::Reflect(TypeBuilder<MenuTextButtonFX>& b) {
    b.Single()
        .Field("tmp", &MenuTextButtonFX::tmp)
        .Field("legacyText", &MenuTextButtonFX::legacyText)
        .Field("selectable", &MenuTextButtonFX::selectable)
        .Field("normal", &MenuTextButtonFX::normal)
        .Field("hover", &MenuTextButtonFX::hover)
        .Field("selected", &MenuTextButtonFX::selected)
        .Field("pressed", &MenuTextButtonFX::pressed)
        .Field("disabled", &MenuTextButtonFX::disabled)
        .Field("scaleOnHover", &MenuTextButtonFX::scaleOnHover)
        .Field("hoverScale", &MenuTextButtonFX::hoverScale)
        .Field("pressScale", &MenuTextButtonFX::pressScale)
        .Field("lerpSpeed", &MenuTextButtonFX::lerpSpeed)
        .Field("audioSource", &MenuTextButtonFX::audioSource)
        .Field("hoverSfx", &MenuTextButtonFX::hoverSfx)
        .Field("clickSfx", &MenuTextButtonFX::clickSfx)
        .Field("hoverVolume", &MenuTextButtonFX::hoverVolume)
        .Field("clickVolume", &MenuTextButtonFX::clickVolume)
        .PrivateField("isHover", &MenuTextButtonFX::isHover)
        .PrivateField("isPressed", &MenuTextButtonFX::isPressed)
        .PrivateField("isSelected", &MenuTextButtonFX::isSelected)
        .PrivateField("hoverPlayed", &MenuTextButtonFX::hoverPlayed)
        .PrivateField("baseScale", &MenuTextButtonFX::baseScale);
}

PLATFORM_REGISTER_TYPE(MenuTextButtonFX, "MenuTextButtonFX")
