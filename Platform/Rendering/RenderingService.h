// `RenderingService`: the render phase of a world (step 8 of the frame). It decides, for every
// renderer that has woken, whether some camera sees it (see Renderer.h); nothing is drawn.
#pragma once

#include <vector>

#include "Platform/Core/Ref.h"
#include "Platform/Core/World.h"

namespace platform {

class Camera;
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
};

}  // namespace platform
