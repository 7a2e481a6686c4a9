// Entry points for the fuzz targets of the media asset files (materials, meshes, shaders, audio
// mixers): each takes any bytes as one file's text, must never crash or hang, and checks that a
// refused text changes nothing (no asset of that kind kept, no texture made) and that an accepted
// one writes back a text that reads to the same asset, byte for byte again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

int FuzzMaterialFile(const uint8_t* data, size_t size);
int FuzzMeshFile(const uint8_t* data, size_t size);
int FuzzShaderFile(const uint8_t* data, size_t size);
int FuzzMixerFile(const uint8_t* data, size_t size);

}  // namespace platform
