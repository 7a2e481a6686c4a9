// Forces `textureToApply` (and, with `setColorTint`, `tintColor`) onto one material of
// `targetRenderer`, one second of game time after the component wakes and then every second for as
// long as it lives, so that whatever else swaps the texture is overridden within a second (nothing
// runs while the time scale is 0). `materialIndex` -1 is the renderer's main material, 0 or more a
// material slot. With `useMaterialInstance` the renderer's own copy of the material is changed;
// without it the shared material, which every renderer using it shows.
//
// Every application logs what it does (two information lines when it succeeds); a missing
// renderer, texture, slot or "_MainTex" property is a warning, and the next application tries
// again. Objects in log lines are written as "<name> (<type>)".
#pragma once

#include <memory>
#include <string>

#include "Platform/Core/Color.h"
#include "Platform/Core/World.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Renderer.h"
#include "Platform/Rendering/Texture.h"

class StandardMainTexRuntimeSetter : public platform::Behaviour {
    PLATFORM_OBJECT(StandardMainTexRuntimeSetter, platform::Behaviour)
public:
    static constexpr const char* MAIN_TEX = "_MainTex";
    static constexpr const char* COLOR = "_Color";

    platform::Ref<platform::Renderer> targetRenderer;
    int materialIndex = -1;
    std::shared_ptr<platform::Texture> textureToApply;
    bool setColorTint = false;
    platform::Color tintColor{1, 1, 1, 1};
    bool useMaterialInstance = true;

    void Apply();

protected:
    void Awake() override;

private:
    std::shared_ptr<platform::Material> GetTargetMaterial(platform::Renderer* r, int index, bool instance);

    std::shared_ptr<platform::Material> _instancedMat;
};
