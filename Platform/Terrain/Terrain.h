// `Terrain`: a landscape's drawing detail settings. Headless nothing is drawn: the values are stored
// and read back, and scene files and member-name access reach them by their names. Distances are in
// world units.
#pragma once

#include "Platform/Core/Component.h"

namespace platform {

class Terrain : public Behaviour {
    PLATFORM_OBJECT(Terrain, Behaviour)
public:
    // Detail objects (grass, small plants): drawn up to this distance, this fraction of them (0..1).
    float detailObjectDistance = 80.0f;
    float detailObjectDensity = 1.0f;
    // Trees: drawn up to `treeDistance`, as billboards from `treeBillboardDistance`, fading between
    // mesh and billboard over `treeCrossFadeLength`; at most `treeMaximumFullLODCount` as full meshes.
    float treeDistance = 5000.0f;
    float treeBillboardDistance = 50.0f;
    float treeCrossFadeLength = 5.0f;
    int treeMaximumFullLODCount = 50;
    // Allowed screen-space error of the terrain mesh in pixels (higher is coarser).
    float heightmapPixelError = 5.0f;
    // Distance from which the low-resolution composite texture is used.
    float basemapDistance = 1000.0f;
    bool drawInstanced = false;
};

}  // namespace platform
