// `MenuTextButtonFX`: the feel of a menu's text button. The label's colour follows the button's
// state (disabled, pressed, hovered, selected, normal: first match wins), the object grows slightly
// while hovered or selected and shrinks slightly while pressed, and short sounds play on hover (once
// per pointer entry, on every navigation select) and on press.
//
// UI events snap colour and scale to their targets; `Update` eases toward the targets only what
// changes without an event (the button becoming non-interactable). A non-interactable button
// ignores enter, down and select, while exit, up and deselect still clear its state. Everything
// runs on real (unscaled) time, so the pause menu feels the same. Place it on the button's own
// object (the one holding the label): selection events reach only the selected object itself.
#pragma once

#include <memory>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Color.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/Ref.h"
#include "Platform/UI/EventHandlers.h"

namespace platform {
class AudioSource;
class RichText;
class Selectable;
class Text;
}  // namespace platform

class MenuTextButtonFX : public platform::Behaviour,
                         public platform::IPointerEnterHandler,
                         public platform::IPointerExitHandler,
                         public platform::IPointerDownHandler,
                         public platform::IPointerUpHandler,
                         public platform::ISelectHandler,
                         public platform::IDeselectHandler {
    PLATFORM_OBJECT(MenuTextButtonFX, platform::Behaviour)
public:
    platform::Ref<platform::RichText> tmp;
    platform::Ref<platform::Text> legacyText;
    platform::Ref<platform::Selectable> selectable;
    platform::Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Color hover{1.0f, 0.92f, 0.7f, 1.0f};
    platform::Color selected{1.0f, 0.92f, 0.7f, 1.0f};
    platform::Color pressed{0.9f, 0.8f, 0.55f, 1.0f};
    platform::Color disabled{0.55f, 0.55f, 0.55f, 1.0f};
    bool scaleOnHover = true;
    float hoverScale = 1.04f;
    float pressScale = 0.98f;
    float lerpSpeed = 16.0f;
    platform::Ref<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AudioClip> hoverSfx;
    std::shared_ptr<platform::AudioClip> clickSfx;
    float hoverVolume = 0.6f;
    float clickVolume = 0.9f;

    void OnPointerEnter(platform::PointerEventData& data) override;
    void OnPointerExit(platform::PointerEventData& data) override;
    void OnPointerDown(platform::PointerEventData& data) override;
    void OnPointerUp(platform::PointerEventData& data) override;
    void OnSelect(platform::BaseEventData& data) override;
    void OnDeselect(platform::BaseEventData& data) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool Interactable() const;
    platform::Color TargetColor() const;
    platform::Vector3 TargetScale() const;
    void ApplyInstant();
    void Play(const std::shared_ptr<platform::AudioClip>& clip, float volume);

    bool isHover = false;
    bool isPressed = false;
    bool isSelected = false;
    bool hoverPlayed = false;
    platform::Vector3 baseScale{1.0f, 1.0f, 1.0f};
};
