// `RenderingService`: the render phase of a world (step 8 of the frame). It decides, for every
// renderer that has woken, whether some camera sees it (see Renderer.h); nothing is drawn.
//
// Each pass takes every live camera's view once. A renderer whose pose, local box and layer are
// as they were in the last pass, under the same views, keeps its answer; only the others compute
// their world box (when it moved) and test it against the views.
#pragma once

#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Core/World.h"
#include "Platform/Rendering/Camera.h"

namespace platform {

class Renderer;

class RenderingService : public WorldService {
public:
    explicit RenderingService(World& w) : WorldService(w) {}
    void OnRender() override;

    void Add(Renderer* r);
    void Add(Camera* c);

private:
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Camera>> cameras_;
    // The views of the last pass's cameras, and a number that changes whenever they change: a
    // renderer whose box and layer stayed and that saw the same views keeps its answer.
    std::vector<Camera::View> views_;
    std::vector<const Camera*> viewCameras_;
    uint64_t viewsStamp_ = 1;
};

}  // namespace platform
