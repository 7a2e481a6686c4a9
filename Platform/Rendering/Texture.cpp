#include "Platform/Rendering/Texture.h"

#include <unordered_map>

namespace platform {
namespace {

std::unordered_map<std::string, std::shared_ptr<Texture>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> textures;
    return textures;
}

}  // namespace

std::shared_ptr<Texture> Texture::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& reg = Registry();
    std::string key(name);
    if (auto it = reg.find(key); it != reg.end()) return it->second;
    auto t = std::make_shared<Texture>(key);
    reg.emplace(std::move(key), t);
    return t;
}

void Texture::Register(std::shared_ptr<Texture> texture) {
    if (!texture || texture->name().empty()) return;
    Registry()[texture->name()] = std::move(texture);
}

void Texture::Reflect(TypeBuilder<Texture>& b) {
    b.Flags(kTypeNamedAsset)
        .Property("name", &Texture::name)
        .Property("width", &Texture::width)
        .Property("height", &Texture::height);
}

PLATFORM_REGISTER_TYPE(Texture, "platform.Texture")

}  // namespace platform
