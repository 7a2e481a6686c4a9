/*
 * Decides once per render pass which renderers are seen. OnRender collects the views of the active
 * cameras, raises viewsStamp_ if they differ from the last pass, then walks the renderers and
 * redoes only the work whose inputs changed. The results go straight into each renderer's visible_
 * and seen_.
 */
#include "Platform/Rendering/RenderingService.h"

#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/LayerMask.h"
#include "Platform/Rendering/Renderer.h"

namespace platform {

void RenderingService::Add(Renderer* r) {
    if (r) renderers_.push_back(r);
}

void RenderingService::Add(Camera* c) {
    if (c) cameras_.push_back(c);
}

void RenderingService::OnRender() {
    // Clears dead references first, since the loop below uses each camera without a null check.
    std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
    std::vector<Camera::View> views;
    std::vector<const Camera*> viewCameras;
    for (const Ref<Camera>& ref : cameras_) {
        Camera* c = ref.get();
        if (c->enabled() && c->sceneObject()->activeInHierarchy() && !c->isDestroying()) {
            views.push_back(c->CurrentView());
            viewCameras.push_back(c);
        }
    }
    if (views != views_ || viewCameras != viewCameras_) {
        views_ = std::move(views);
        viewCameras_ = std::move(viewCameras);
        ++viewsStamp_;
    }
    // Renderers that are gone leave the list in the same walk.
    size_t kept = 0;
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i].get();
        if (!r) continue;
        if (kept != i) renderers_[kept] = renderers_[i];
        // Counted before the hidden check, so hidden renderers stay listed. With [A, gone, C], C
        // moves to index 1 and the list is cut to two.
        ++kept;
        if (!r->enabled() || !r->sceneObject()->activeInHierarchy() || views_.empty()) {
            r->visible_ = false;
            // Zero matches no real stamp, as those start at 1, so a renderer that comes back is
            // measured and tested afresh.
            r->seen_.viewsStamp = 0;
            continue;
        }
        Renderer::Seen& seen = r->seen_;
        const uint64_t pose = r->transform()->hierarchyVersion();
        const int layer = r->sceneObject()->layer();
        const bool sameBox = seen.viewsStamp != 0 && pose == seen.poseVersion &&
                             r->boundsCenter == seen.center && r->boundsSize == seen.size;
        // If only a camera moved, the stamp goes from, say, 5 to 6: this test fails but sameBox
        // holds, so the stored world box is reused and only the view tests run again.
        if (sameBox && layer == seen.layer && seen.viewsStamp == viewsStamp_) continue;
        if (!sameBox) {
            seen.world = r->bounds();
            seen.poseVersion = pose;
            seen.center = r->boundsCenter;
            seen.size = r->boundsSize;
        }
        seen.layer = layer;
        seen.viewsStamp = viewsStamp_;
        bool visible = false;
        for (const Camera::View& v : views_)
            if (LayerMask::Contains(v.cullingMask, layer) && Camera::InView(v, seen.world)) {
                visible = true;
                break;
            }
        r->visible_ = visible;
    }
    renderers_.resize(kept);
}

}  // namespace platform
