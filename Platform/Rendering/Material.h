// `Material`: a shader plus values for its properties (textures and colours by property name).
//
// A material has exactly the properties its shader lists: `HasProperty` tells, and setting a
// property the shader lacks changes nothing and returns false. A listed colour that was never set
// reads white (1, 1, 1, 1), a listed texture null; an unlisted colour reads (0, 0, 0, 0). A material
// without a shader has no properties. `color` is the "_Color" property.
//
// Materials are shared: every renderer that names the same material holds the same object, so a
// change shows on all of them. `Renderer::material()` gives a renderer its own copy (see Renderer.h).
//
// `Find(name)` returns a registered material, else reads `<assets>/Materials/<name>.material.json`:
//     { "shader": "Standard", "colors": { "_Color": [1, 0.5, 0.5, 1] }, "textures": { "_MainTex": "Bricks" }
//     }
// (colours as 3 or 4 numbers, textures by name); a missing or damaged file logs an error and gives null.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Core/Color.h"
#include "Platform/Rendering/Shader.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Resources/AssetValue.h"

namespace platform {

class Material {
public:
    Material() = default;
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
    // A copy: same shader, same property values, same name.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    bool HasProperty(std::string_view property) const { return shader_ && shader_->HasProperty(property); }

    bool SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // By texture name (see Texture::Find); an empty name clears the texture.
    bool SetTexture(std::string_view property, std::string_view textureName);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;

    // Reflection entry points (scripts pass property and texture names as strings).
    Color GetColorNamed(std::string property) const { return GetColor(property); }
    bool SetColorNamed(std::string property, Color c) { return SetColor(property, c); }
    // The texture's name, "" when none is set.
    std::string GetTextureName(std::string property) const;
    bool SetTextureNamed(std::string property, std::string textureName) {
        return SetTexture(property, std::string_view(textureName));
    }

    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }

    // Makes a material and registers it under its name (replacing one of the same name).
    static std::shared_ptr<Material> Create(std::string name, std::shared_ptr<Shader> shader);
    static void Register(std::shared_ptr<Material> material);
    static std::shared_ptr<Material> Find(std::string_view name);

    PLATFORM_RECORD(Material)

private:
    std::shared_ptr<Shader> shader_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
    std::vector<std::pair<std::string, Color>> colors_;
};

template <>
struct ValueTraits<std::shared_ptr<Material>> : NamedAssetTraits<Material> {};

}  // namespace platform
