// `Mesh`: the geometry a renderer draws. Headless builds keep no vertices: a mesh is its name and
// its blend shapes (named targets a skinned mesh renderer weights from 0 to 100).
//
// `Find(name)` returns a registered mesh, else reads `<assets>/Meshes/<name>.mesh.json` once:
//     { "blendShapes": ["Close_Eyes", "Open_Mouth"] }
// (read by the record reader: no list is no shapes); a missing or damaged file logs an error
// with its place and gives null. Meshes are kept in `AssetRegistry<Mesh>`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Result.h"
#include "Platform/Resources/AssetValue.h"

namespace platform {

class Mesh {
public:
    Mesh() = default;
    Mesh(std::string name, std::vector<std::string> blendShapes)
        : name_(std::move(name)), blendShapes_(std::move(blendShapes)) {}

    const std::string& name() const { return name_; }
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // "" outside 0..count-1.
    std::string GetBlendShapeName(int index) const;
    // The first shape of that name, or -1.
    int GetBlendShapeIndex(std::string_view shapeName) const;

    static std::shared_ptr<Mesh> Create(std::string name, std::vector<std::string> blendShapes);
    static void Register(std::shared_ptr<Mesh> mesh);
    static std::shared_ptr<Mesh> Find(std::string_view name);
    // A mesh from its file's text (registering nothing); `label` names the file in errors.
    static Result<std::shared_ptr<Mesh>> FromText(std::string_view text, std::string name,
                                                  const std::string& label);
    // The file's text of this mesh (what `FromText` reads back to the same mesh).
    std::string ToText() const;

    PLATFORM_RECORD(Mesh)

private:
    std::string name_;
    std::vector<std::string> blendShapes_;
};

template <>
struct ValueTraits<std::shared_ptr<Mesh>> : NamedAssetTraits<Mesh> {};

}  // namespace platform
