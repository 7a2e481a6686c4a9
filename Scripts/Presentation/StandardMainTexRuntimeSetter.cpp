/*
 * Puts a texture, and optionally a tint, on one material of a renderer, and does so again every
 * second. `Awake` only sets up the repetition; `Apply` checks its inputs, gets the material from
 * `GetTargetMaterial` and writes to it. Each missing piece ends that round with a warning, and the
 * next round tries again, so references may be filled in later.
 */
#include "Scripts/Presentation/StandardMainTexRuntimeSetter.h"

#include "Platform/Core/Log.h"

using namespace platform;

namespace {
// "<name> (<type>)", or "" when there is nothing.
std::string TextForm(const Object* o) {
    return o ? o->DisplayName() + " (" + o->GetType()->fullName + ")" : "";
}
// Shows the type name of `Texture` itself, whatever kind of texture is held.
std::string TextForm(const std::shared_ptr<Texture>& t) {
    return t ? t->name() + " (" + TypeOf<Texture>()->fullName + ")" : "";
}
}  // namespace

void StandardMainTexRuntimeSetter::Awake() {
    // The method is given by name, so renaming `Apply` means changing this string as well.
    // Repeating it puts the texture back if other code replaces it.
    InvokeRepeating("Apply", 1.0f, 1.0f);
}

void StandardMainTexRuntimeSetter::Apply() {
    const std::string& self = name();
    Renderer* r = targetRenderer.get();
    // Logged before the checks, so the inputs of a failed round show up too; this is why
    // `TextForm` has to accept null.
    Log::Info("{0}: Applying texture '{1}' to {2} (material index {3}, instance={4})", self,
              TextForm(textureToApply), TextForm(r), materialIndex, useMaterialInstance);
    if (!r) {
        Log::Warning("{0}: targetRenderer is null.", self);
        return;
    }
    if (!textureToApply) {
        Log::Warning("{0}: textureToApply is null.", self);
        return;
    }
    std::shared_ptr<Material> material = GetTargetMaterial(r, materialIndex, useMaterialInstance);
    // An index out of range has already been warned about in `GetTargetMaterial`.
    if (!material) return;
    if (!material->HasProperty(MAIN_TEX)) {
        Log::Warning("{0}: Material '{1}' doesn't have _MainTex. Is it using Standard shader?", self,
                     material->name);
        return;
    }
    Log::Info("{0}: Applying texture '{1}' to material '{2}' on renderer '{3}'", self, textureToApply->name(),
              material->name, r->name());
    material->SetTexture(MAIN_TEX, textureToApply);
    // A material without the colour property still gets its texture; only the tint is skipped,
    // without a warning.
    if (setColorTint && material->HasProperty(COLOR)) material->SetColor(COLOR, tintColor);
}

// A negative index means the renderer's single main material, any other index a slot in its list.
// With `instance` off the result is the shared material, so the change shows on every renderer
// that uses it.
std::shared_ptr<Material> StandardMainTexRuntimeSetter::GetTargetMaterial(Renderer* r, int index,
                                                                          bool instance) {
    if (index < 0) {
        if (!instance) return r->sharedMaterial();
        _instancedMat = r->material();
        return _instancedMat;
    }
    std::vector<std::shared_ptr<Material>> list = instance ? r->materials() : r->sharedMaterials;
    // Negative values were handled above, so the cast cannot wrap. With 2 materials, index 1 is
    // the last one accepted.
    if (static_cast<size_t>(index) >= list.size()) {
        Log::Warning("{0}: materialIndex {1} out of range. Renderer has {2} materials.", name(), index,
                     list.size());
        return nullptr;
    }
    // Set in both modes on this path, so the field may hold a shared material and does not prove
    // that an instance was made.
    _instancedMat = list[static_cast<size_t>(index)];
    return _instancedMat;
}

void StandardMainTexRuntimeSetter::Reflect(TypeBuilder<StandardMainTexRuntimeSetter>& b) {
    b.Field("targetRenderer", &StandardMainTexRuntimeSetter::targetRenderer)
        .Field("materialIndex", &StandardMainTexRuntimeSetter::materialIndex)
        .Field("textureToApply", &StandardMainTexRuntimeSetter::textureToApply)
        .Field("setColorTint", &StandardMainTexRuntimeSetter::setColorTint)
        .Field("tintColor", &StandardMainTexRuntimeSetter::tintColor)
        .Field("useMaterialInstance", &StandardMainTexRuntimeSetter::useMaterialInstance)
        .PrivateField("_instancedMat", &StandardMainTexRuntimeSetter::_instancedMat)
        .Method("Apply", &StandardMainTexRuntimeSetter::Apply);
}

PLATFORM_REGISTER_TYPE(StandardMainTexRuntimeSetter, "StandardMainTexRuntimeSetter")
