#include "Platform/Rendering/RenderingService.h"

#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Renderer.h"

namespace platform {

void RenderingService::Add(Renderer* r) {
    if (r) renderers_.push_back(r);
}

void RenderingService::Add(Camera* c) {
    if (c) cameras_.push_back(c);
}

void RenderingService::OnRender() {
    std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    std::vector<Camera*> live;
    for (const Ref<Camera>& ref : cameras_) {
        Camera* c = ref.get();
        if (c->enabled() && c->sceneObject()->activeInHierarchy() && !c->isDestroying()) live.push_back(c);
    }
    for (const Ref<Renderer>& ref : renderers_) {
        Renderer* r = ref.get();
        bool seen = false;
        if (r->enabled() && r->sceneObject()->activeInHierarchy() && !live.empty()) {
            const int layer = r->sceneObject()->layer();
            const Bounds b = r->bounds();
            for (Camera* c : live)
                if (c->DrawsLayer(layer) && c->InView(b)) {
                    seen = true;
                    break;
                }
        }
        r->visible_ = seen;
    }
}

}  // namespace platform
