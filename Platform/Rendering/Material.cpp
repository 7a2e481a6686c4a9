#include "Platform/Rendering/Material.h"

#include "Platform/Core/Log.h"
#include "Platform/Json/Json.h"
#include "Platform/Resources/AssetFiles.h"
#include "Platform/Resources/AssetRegistry.h"

namespace platform {
namespace {

constexpr const char* kExtension = ".material.json";

template <class V>
V* Slot(std::vector<std::pair<std::string, V>>& list, std::string_view key) {
    for (auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}
template <class V>
const V* Slot(const std::vector<std::pair<std::string, V>>& list, std::string_view key) {
    for (const auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string n)
    : name(std::move(n)), shader_(std::move(shader)) {}

bool Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (!HasProperty(property)) return false;
    if (auto* slot = Slot(textures_, property))
        *slot = std::move(texture);
    else
        textures_.emplace_back(std::string(property), std::move(texture));
    return true;
}

bool Material::SetTexture(std::string_view property, std::string_view textureName) {
    return SetTexture(property, Texture::Find(textureName));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    if (!HasProperty(property)) return nullptr;
    const auto* slot = Slot(textures_, property);
    return slot ? *slot : nullptr;
}

bool Material::SetColor(std::string_view property, const Color& c) {
    if (!HasProperty(property)) return false;
    if (auto* slot = Slot(colors_, property))
        *slot = c;
    else
        colors_.emplace_back(std::string(property), c);
    return true;
}

Color Material::GetColor(std::string_view property) const {
    if (!HasProperty(property)) return Color{};
    const auto* slot = Slot(colors_, property);
    return slot ? *slot : Color{1, 1, 1, 1};
}

std::shared_ptr<Material> Material::Create(std::string name, std::shared_ptr<Shader> shader) {
    auto m = std::make_shared<Material>(std::move(shader), std::move(name));
    Register(m);
    return m;
}

void Material::Register(std::shared_ptr<Material> material) {
    if (material) AssetRegistry<Material>::Put(material->name, material);
}

Result<std::shared_ptr<Material>> Material::FromText(std::string_view text, std::string name,
                                                     const std::string& label) {
    Result<JsonDocument> parsed = JsonDocument::Parse(text);
    if (!parsed) return std::move(parsed.error().InFile(label));
    const JsonDocument& doc = *parsed;
    const JsonValue& root = doc.root();
    auto fail = [&](const JsonValue& at, std::string message) {
        return doc.ErrorAt(at, std::move(message)).InFile(label);
    };
    if (!root.IsObject()) return fail(root, "the top level is not an object");
    const JsonValue* shaderName = root.Find("shader");
    if (!shaderName || !shaderName->IsString())
        return fail(shaderName ? *shaderName : root, "no \"shader\" name");
    std::shared_ptr<Shader> shader = Shader::Find(shaderName->AsString());
    if (!shader) return fail(*shaderName, "unknown shader '" + std::string(shaderName->AsString()) + "'");
    auto noProperty = [&](const JsonValue& at) {
        return fail(at, "shader '" + shader->name() + "' has no property '" + std::string(at.key()) + "'");
    };
    // Everything is checked before anything is made: a refused file names no texture.
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, std::string_view>> textures;
    if (const JsonValue* c = root.Find("colors"); c && !c->IsNull()) {
        if (!c->IsObject()) return fail(*c, "'colors' must be an object of colours by property name");
        for (const JsonValue& m : c->members()) {
            if (m.shadowed()) continue;
            float v[4] = {0, 0, 0, 1};
            const std::span<const JsonValue> items = m.items();
            bool ok = m.IsArray() && items.size() >= 3 && items.size() <= 4;
            for (size_t i = 0; ok && i < items.size(); ++i) ok = items[i].ToFloat(v[i]) == JsonError::None;
            if (!ok) return fail(m, "colour '" + std::string(m.key()) + "' is not 3 or 4 numbers");
            if (!shader->HasProperty(m.key())) return noProperty(m);
            colors.emplace_back(std::string(m.key()), Color{v[0], v[1], v[2], v[3]});
        }
    }
    if (const JsonValue* t = root.Find("textures"); t && !t->IsNull()) {
        if (!t->IsObject()) return fail(*t, "'textures' must be an object of texture names by property name");
        for (const JsonValue& m : t->members()) {
            if (m.shadowed()) continue;
            if (!m.IsString()) return fail(m, "texture '" + std::string(m.key()) + "' is not a name");
            if (!shader->HasProperty(m.key())) return noProperty(m);
            textures.emplace_back(std::string(m.key()), m.AsString());
        }
    }
    auto material = std::make_shared<Material>(shader, std::move(name));
    for (const auto& [property, color] : colors) material->SetColor(property, color);
    for (const auto& [property, texture] : textures) material->SetTexture(property, texture);
    return material;
}

std::string Material::ToText() const {
    std::string out = "{\"shader\":";
    Json::AppendString(out, shader_ ? shader_->name() : std::string());
    out += ",\"colors\":{";
    for (size_t i = 0; i < colors_.size(); ++i) {
        const Color& c = colors_[i].second;
        out += i ? "," : "";
        Json::AppendString(out, colors_[i].first);
        out += ":[" + Json::NumberText(c.r) + "," + Json::NumberText(c.g) + "," + Json::NumberText(c.b) +
               "," + Json::NumberText(c.a) + "]";
    }
    out += "},\"textures\":{";
    bool first = true;
    for (const auto& [property, texture] : textures_) {
        if (!texture) continue;
        out += first ? "" : ",";
        first = false;
        Json::AppendString(out, property);
        out += ":";
        Json::AppendString(out, texture->name());
    }
    return out + "}}";
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    return AssetRegistry<Material>::GetOrLoad(
        AssetFiles::KeyOf(name, kExtension), [](const std::string& key) {
            return AssetFiles::LoadJsonAsset<Material>("Rendering", "material", "Material", "Materials", key,
                                                       kExtension);
        });
}

std::string Material::GetTextureName(std::string property) const {
    std::shared_ptr<Texture> t = GetTexture(property);
    return t ? t->name() : std::string();
}

void Material::Reflect(TypeBuilder<Material>& b) {
    b.Flags(kTypeNamedAsset)
        .Field("name", &Material::name)
        .Property("shader", &Material::shader)
        .Property("color", &Material::color,
                  static_cast<void (Material::*)(const Color&)>(&Material::SetColor))
        .Property("mainTexture", &Material::mainTexture)
        .Method("GetColor", &Material::GetColorNamed)
        .Method("SetColor", &Material::SetColorNamed)
        .Method("GetTexture", &Material::GetTextureName)
        .Method("SetTexture", &Material::SetTextureNamed);
}

PLATFORM_REGISTER_TYPE(Material, "platform.Material")

}  // namespace platform
