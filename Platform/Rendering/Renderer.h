// `Renderer`: draws its object (headless: nothing is drawn, but bounds, visibility and materials
// behave as they would). `MeshRenderer` and `SkinnedMeshRenderer` are the kinds placed in scenes.
//
// Bounds: designers give a local box (`boundsCenter`, `boundsSize`, in the object's own space);
// `bounds()` is the world box around that box as the transform places it (rotation and scale
// included), read fresh on each call.
//
// Visibility: `isVisible()` is true when, in the last render phase (step 8 of the frame), some
// enabled camera on an active object whose culling mask holds the object's layer had the world
// bounds inside its view volume. It is false before the first render phase, and false at once while
// the renderer is disabled or its object inactive.
//
// Materials: `sharedMaterials` are the materials the renderer uses, shared with every other user.
// `material()` / `materials()` give the renderer its own copies instead: the first call copies the
// shared material (named "<name> (Instance)") into the renderer's slot, later calls return the same
// copy; changes to a copy show on this renderer only. `sharedMaterial()` returns what the slot
// holds, the own copy once there is one.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Core/Bounds.h"
#include "Platform/Core/Component.h"
#include "Platform/Rendering/Material.h"

namespace platform {

class RenderingService;

class Renderer : public Behaviour {
    PLATFORM_OBJECT(Renderer, Behaviour)
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    Vector3 boundsCenter{0, 0, 0};
    Vector3 boundsSize{1, 1, 1};

    Bounds localBounds() const { return Bounds(boundsCenter, boundsSize); }
    void SetLocalBounds(const Bounds& b) {
        boundsCenter = b.center;
        boundsSize = b.size();
    }
    Bounds bounds() const;
    bool isVisible() const;

    // The first slot (null without one).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The renderer's own copy of the first material; null when the slot is empty.
    std::shared_ptr<Material> material();
    // Own copies of every slot (empty slots stay empty).
    std::vector<std::shared_ptr<Material>> materials();
    // Whether the slot holds a copy this renderer made.
    bool HasOwnMaterial(size_t slot) const;

protected:
    void Awake() override;

private:
    friend class RenderingService;
    std::shared_ptr<Material> OwnCopy(size_t slot);

    std::vector<std::shared_ptr<Material>> own_;  // copies this renderer made
    bool visible_ = false;
    // What the last render phase decided from: the world box for this pose and local box, the
    // layer and the cameras' views (`RenderingService::viewsStamp_`).
    struct Seen {
        uint64_t poseVersion = 0;
        Vector3 center{0, 0, 0}, size{0, 0, 0};
        Bounds world;
        int layer = -1;
        uint64_t viewsStamp = 0;  // 0: nothing decided yet
    } seen_;
};

class MeshRenderer : public Renderer {
    PLATFORM_OBJECT(MeshRenderer, Renderer)
};

}  // namespace platform
