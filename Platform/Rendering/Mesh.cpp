/*
 * Keeps meshes in one process-wide table by name and fills it on demand from JSON files. Find
 * looks in the table first; on a miss it reads and parses the file and hands the shape names to
 * Create, which registers the mesh. A failed load registers nothing, so the next Find of that name
 * reads the file again.
 */
#include "Platform/Rendering/Mesh.h"

#include <simdjson.h>

#include <unordered_map>

#include "Platform/Core/Log.h"
#include "Platform/Resources/AssetFiles.h"

namespace platform {
namespace {

std::unordered_map<std::string, std::shared_ptr<Mesh>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<Mesh>> meshes;
    return meshes;
}

}  // namespace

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
    if (!mesh) return;
    // The index expression copies the name into the table before the assignment moves the pointer.
    // Code still holding a replaced mesh keeps the old object.
    Registry()[mesh->name()] = std::move(mesh);
}

std::shared_ptr<Mesh> Mesh::Find(std::string_view name) {
    // "Cube" and "Cube.mesh.json" both give the key "Cube", so they share one entry.
    std::string key = AssetFiles::KeyOf(name, ".mesh.json");
    auto& reg = Registry();
    if (auto it = reg.find(key); it != reg.end()) return it->second;
    auto file = AssetFiles::ReadAsset("Rendering", "mesh", "Meshes", key, ".mesh.json");
    if (!file) return nullptr;
    const std::string& path = file->path;
    const std::string& text = file->text;
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    std::vector<std::string> shapes;
    bool ok = !parser.parse(padded).get(root);
    simdjson::dom::array list;
    // A file without a blendShapes array still loads, as a mesh with no shapes; a non-string entry
    // inside the array rejects the whole file.
    if (ok && !root["blendShapes"].get_array().get(list)) {
        for (auto item : list) {
            std::string_view s;
            if (item.get_string().get(s)) {
                ok = false;
                break;
            }
            shapes.emplace_back(s);
        }
    }
    if (!ok) {
        Log::Error("[Rendering] Mesh file {0} is damaged: expected {{\"blendShapes\": [names]}}.", path);
        return nullptr;
    }
    return Create(std::move(key), std::move(shapes));
}

void Mesh::Reflect(TypeBuilder<Mesh>& b) {
    b.Flags(kTypeNamedAsset)
        .Property("name", &Mesh::name)
        .Property("blendShapeCount", &Mesh::blendShapeCount);
}

PLATFORM_REGISTER_TYPE(Mesh, "platform.Mesh")

}  // namespace platform
