/*
 * Computes a renderer's world box, answers whether it was seen, and swaps shared materials for
 * private copies on request. Awake enters the renderer in its world's RenderingService, whose
 * render pass calls bounds() and stores the verdict that isVisible() reads. The material calls all
 * go through OwnCopy, which keeps sharedMaterials and own_ in step.
 */
#include "Platform/Rendering/Renderer.h"

#include <algorithm>

#include "Platform/Core/World.h"
#include "Platform/Rendering/RenderingService.h"

namespace platform {

Bounds Renderer::bounds() const {
    const Bounds local = localBounds();
    const Transform* t = transform();
    if (!t) return local;
    const glm::mat4 m = t->localToWorldMatrix();
    const Vector3 lo = local.min(), hi = local.max();
    Bounds out;
    // The bits of i choose the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are
    // needed because a rotation can make any of them the extreme one. The first corner sets the
    // box, so the default value of out does not leak into the result.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        Vector3 w = Vector3(m * glm::vec4(corner, 1.0f));
        if (i == 0)
            out.SetMinMax(w, w);
        else
            out.Encapsulate(w);
    }
    return out;
}

bool Renderer::isVisible() const {
    // The stored verdict is combined with the current state, so a renderer switched off and on
    // again between two passes reads its old verdict.
    return visible_ && enabled() && sceneObject() && sceneObject()->activeInHierarchy();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
}

bool Renderer::HasOwnMaterial(size_t slot) const {
    if (slot >= sharedMaterials.size() || !sharedMaterials[slot]) return false;
    return std::find(own_.begin(), own_.end(), sharedMaterials[slot]) != own_.end();
}

std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
    if (slot >= sharedMaterials.size() || !sharedMaterials[slot]) return nullptr;
    // Makes repeated calls return the same copy; without it each call would add another copy and
    // another " (Instance)" to the name.
    if (HasOwnMaterial(slot)) return sharedMaterials[slot];
    auto copy = std::make_shared<Material>(*sharedMaterials[slot]);
    copy->name += " (Instance)";
    // Copies that no slot holds any more are let go.
    std::erase_if(own_, [this](const std::shared_ptr<Material>& m) {
        return std::find(sharedMaterials.begin(), sharedMaterials.end(), m) == sharedMaterials.end();
    });
    // Must come after the clean-up above: the new copy is in no slot yet and would be dropped from
    // own_ at once.
    own_.push_back(copy);
    sharedMaterials[slot] = copy;
    return copy;
}

std::shared_ptr<Material> Renderer::material() {
    return OwnCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(sharedMaterials.size());
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnCopy(i));
    return out;
}

void Renderer::Awake() {
    // The service does not look for duplicates, so this must run once per renderer. An override
    // that skips it leaves the renderer out of the render pass, and isVisible() stays false.
    if (World* w = world()) w->Service<RenderingService>().Add(this);
}

void Renderer::Reflect(TypeBuilder<Renderer>& b) {
    b.Field("sharedMaterials", &Renderer::sharedMaterials)
        .Field("boundsCenter", &Renderer::boundsCenter)
        .Field("boundsSize", &Renderer::boundsSize)
        .Property("isVisible", &Renderer::isVisible)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        .Method("material", &Renderer::material);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>&) {}

PLATFORM_REGISTER_TYPE(Renderer, "platform.Renderer")
PLATFORM_REGISTER_TYPE(MeshRenderer, "platform.MeshRenderer")

}  // namespace platform
