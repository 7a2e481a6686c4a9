// `NavMeshBake`: navigation meshes baked into asset files, so that entering a scene reads its mesh
// instead of building it.
//
// A bake is the file "<assets>/NavMeshes/<key>.navmesh", `<key>` the 16 lowercase hexadecimal
// digits of the build key (`NavMeshInput::Key`): a surface whose ground or settings changed asks for
// another name and finds no file, and builds. The `navmesh-bake` command (run by the build) writes
// the bakes of every surface in the shipped scenes and removes those no scene uses any more.
//
// Layout, little-endian, 40 bytes of header and then the tile:
//   0  8 bytes  "NAVBAKE" and a zero byte
//   8  u32      format version (1)
//  12  u32      tile format version of the navigation library
//  16  u64      build key (the file's name)
//  24  u64      FNV-1a 64 digest of the tile bytes
//  32  u32      tile size in bytes
//  36  u32      zero
//  40  the tile, as the navigation library writes it
//
// A bake is a file the game reads: `Read` checks every field of the header and of the tile that
// the library's queries rely on (counts, sizes, every index, bounds and floats), so that a damaged
// or forged file is refused with an error naming the file and the place, and the surface builds
// instead; it never reaches the library unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Result.h"

namespace platform {

class NavMeshBake {
public:
    static constexpr size_t kHeaderSize = 40;

    // "NavMeshes/<key>.navmesh" below the assets folder.
    static std::string FileName(uint64_t key);
    static std::string PathOf(uint64_t key);

    // The file's bytes for a tile.
    static std::string Encode(uint64_t key, const std::vector<unsigned char>& tile);
    // The tile of a bake's bytes, checked whole; `label` names the file in errors. A bake of another
    // key than `key` is refused as well.
    static Result<std::vector<unsigned char>> Decode(std::string_view bytes, uint64_t key,
                                                     const std::string& label);
    // The tile for `key` from its file: nullopt-like `NotFound` when there is none.
    struct ReadOutcome {
        bool found = false;
        Result<std::vector<unsigned char>> tile = DataError("no bake");
    };
    static ReadOutcome Read(uint64_t key);

    // Whether bytes are a tile the navigation library can use safely (see above).
    static Status ValidateTile(const unsigned char* data, size_t size);
};

}  // namespace platform
