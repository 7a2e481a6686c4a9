/*
 * Binds the terrain component's public settings to string names and registers the type as
 * "platform.Terrain"; no drawing happens here.
 */
#include "Platform/Terrain/Terrain.h"

namespace platform {

void Terrain::Reflect(TypeBuilder<Terrain>& b) {
    // The names are spelled apart from the members, so renaming a member alone leaves the name
    // that data uses unchanged.
    b.Field("detailObjectDistance", &Terrain::detailObjectDistance)
        .Field("detailObjectDensity", &Terrain::detailObjectDensity)
        .Field("treeDistance", &Terrain::treeDistance)
        .Field("treeBillboardDistance", &Terrain::treeBillboardDistance)
        .Field("treeCrossFadeLength", &Terrain::treeCrossFadeLength)
        .Field("treeMaximumFullLODCount", &Terrain::treeMaximumFullLODCount)
        .Field("heightmapPixelError", &Terrain::heightmapPixelError)
        .Field("basemapDistance", &Terrain::basemapDistance)
        .Field("drawInstanced", &Terrain::drawInstanced);
}

PLATFORM_REGISTER_TYPE(Terrain, "platform.Terrain")

}  // namespace platform
