/*
 * Hands out textures by name through the shared AssetRegistry, making them on demand.
 */
#include "Platform/Rendering/Texture.h"

#include "Platform/Resources/AssetRegistry.h"

namespace platform {

std::shared_ptr<Texture> Texture::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    return AssetRegistry<Texture>::GetOrLoad(name,
                                             [](const std::string& key) -> Result<std::shared_ptr<Texture>> {
                                                 // No file is read: the loader makes a texture from
                                                 // the key alone, with width and height 0. Code that
                                                 // needs a real size must register a texture that has
                                                 // one.
                                                 return std::make_shared<Texture>(key);
                                             });
}

void Texture::Register(std::shared_ptr<Texture> texture) {
    // Textures without a name are ignored, as Find returns null for an empty name before it
    // reaches the registry.
    if (!texture || texture->name().empty()) return;
    AssetRegistry<Texture>::Put(texture->name(), std::move(texture));
}

void Texture::Reflect(TypeBuilder<Texture>& b) {
    b.Flags(kTypeNamedAsset)
        .Property("name", &Texture::name)
        .Property("width", &Texture::width)
        .Property("height", &Texture::height);
}

PLATFORM_REGISTER_TYPE(Texture, "platform.Texture")

}  // namespace platform
