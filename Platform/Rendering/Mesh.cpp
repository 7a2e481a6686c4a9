#include "Platform/Rendering/Mesh.h"

#include "Platform/Core/Log.h"
#include "Platform/Json/Json.h"
#include "Platform/Resources/AssetFiles.h"
#include "Platform/Resources/AssetRegistry.h"

namespace platform {
namespace {

constexpr const char* kExtension = ".mesh.json";

// The file's record, read by the record reader.
struct MeshFile {
    PLATFORM_RECORD(MeshFile)
    std::vector<std::string> blendShapes;
};

}  // namespace

void MeshFile::Reflect(TypeBuilder<MeshFile>& b) {
    b.Field("blendShapes", &MeshFile::blendShapes);
}
PLATFORM_REGISTER_TYPE(MeshFile, "platform.MeshFile")

std::string Mesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) return {};
    return blendShapes_[static_cast<size_t>(index)];
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i] == shapeName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<Mesh> Mesh::Create(std::string name, std::vector<std::string> blendShapes) {
    auto m = std::make_shared<Mesh>(std::move(name), std::move(blendShapes));
    Register(m);
    return m;
}

void Mesh::Register(std::shared_ptr<Mesh> mesh) {
    if (mesh) AssetRegistry<Mesh>::Put(mesh->name(), mesh);
}

Result<std::shared_ptr<Mesh>> Mesh::FromText(std::string_view text, std::string name,
                                             const std::string& label) {
    MeshFile file;
    if (Status read = Json::Read(text, TypeOf<MeshFile>(), &file); !read)
        return std::move(read.error().InFile(label));
    return std::make_shared<Mesh>(std::move(name), std::move(file.blendShapes));
}

std::string Mesh::ToText() const {
    MeshFile file;
    file.blendShapes = blendShapes_;
    return Json::ToJson(file).value_or({});
}

std::shared_ptr<Mesh> Mesh::Find(std::string_view name) {
    return AssetRegistry<Mesh>::GetOrLoad(AssetFiles::KeyOf(name, kExtension), [](const std::string& key) {
        return AssetFiles::LoadJsonAsset<Mesh>("Rendering", "mesh", "Mesh", "Meshes", key, kExtension);
    });
}

void Mesh::Reflect(TypeBuilder<Mesh>& b) {
    b.Flags(kTypeNamedAsset)
        .Property("name", &Mesh::name)
        .Property("blendShapeCount", &Mesh::blendShapeCount);
}

PLATFORM_REGISTER_TYPE(Mesh, "platform.Mesh")

}  // namespace platform
