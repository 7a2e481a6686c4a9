// `Mesh`: the geometry a renderer draws. Headless builds keep no vertices: a mesh is its name and
// its blend shapes (named targets a skinned mesh renderer weights from 0 to 100).
//
// `Find(name)` returns a registered mesh, else reads `<assets>/Meshes/<name>.mesh.json` once:
//     { "blendShapes": ["Close_Eyes", "Open_Mouth"] }
// a missing or damaged file logs an error and gives null.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"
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

    PLATFORM_RECORD(Mesh)

private:
    std::string name_;
    std::vector<std::string> blendShapes_;
};

template <>
struct ValueTraits<std::shared_ptr<Mesh>> : NamedAssetTraits<Mesh> {};

}  // namespace platform
