// `SkinnedMeshRenderer`: a renderer whose mesh is deformed by bones (plain transforms) and by
// blend shapes. Blend-shape indices are the shared mesh's (`sharedMesh->GetBlendShapeIndex(name)`,
// -1 when missing). Weights run from 0 to 100: `SetBlendShapeWeight` clamps to that range, ignores
// an index the mesh does not have and a NaN weight; `GetBlendShapeWeight` reads 0 for such an index.
// Weights are kept by index when the mesh is replaced.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Core/Transform.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Rendering/Renderer.h"

namespace platform {

class SkinnedMeshRenderer : public Renderer {
    PLATFORM_OBJECT(SkinnedMeshRenderer, Renderer)
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    // Convenience for code that has only the name; -1 without a mesh.
    int GetBlendShapeIndex(std::string_view shapeName) const {
        return sharedMesh ? sharedMesh->GetBlendShapeIndex(shapeName) : -1;
    }

private:
    std::vector<float> weights_;
};

}  // namespace platform
