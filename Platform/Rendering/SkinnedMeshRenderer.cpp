/*
 * Stores blend-shape weights by index in a list that grows only as far as the highest index set,
 * and checks each index against the mesh held at the time of the call.
 */
#include "Platform/Rendering/SkinnedMeshRenderer.h"

#include <cmath>

namespace platform {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!sharedMesh || index < 0 || index >= sharedMesh->blendShapeCount() || std::isnan(weight)) return;
    // Setting index 3 on an empty list makes four entries, the first three 0; a weight of 150 is
    // then stored as 100.
    if (weights_.size() <= static_cast<size_t>(index)) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    weights_[static_cast<size_t>(index)] = Clamp(weight, 0.0f, 100.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    // Checked against the current mesh first, so a weight kept at index 5 reads 0 while a
    // three-shape mesh is in place.
    if (!sharedMesh || index < 0 || index >= sharedMesh->blendShapeCount()) return 0.0f;
    return static_cast<size_t>(index) < weights_.size() ? weights_[static_cast<size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& b) {
    b.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .PrivateField("blendShapeWeights", &SkinnedMeshRenderer::weights_)
        .Method("SetBlendShapeWeight", &SkinnedMeshRenderer::SetBlendShapeWeight)
        .Method("GetBlendShapeWeight", &SkinnedMeshRenderer::GetBlendShapeWeight);
}

PLATFORM_REGISTER_TYPE(SkinnedMeshRenderer, "platform.SkinnedMeshRenderer")

}  // namespace platform
