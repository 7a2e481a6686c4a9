/*
 * Holds materials, each a shader with colours and textures stored by property name, and finds them
 * by name. `Find` looks in the process-wide registry first, then reads a JSON file through
 * `ParseMaterial` and registers the result. The setters refuse a property that `HasProperty` does
 * not know, and the parser relies on that to reject files that do not fit their shader.
 */
#include "Platform/Rendering/Material.h"

#include <simdjson.h>

#include <unordered_map>

#include "Platform/Core/Log.h"
#include "Platform/Resources/AssetFiles.h"

namespace platform {
namespace {

std::unordered_map<std::string, std::shared_ptr<Material>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<Material>> materials;
    return materials;
}

// Linear search by key; null when absent. The pointer leads into the vector, so it is good only
// until an element is added.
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

// Reads a material description; false with a reason when it does not fit.
bool ParseMaterial(const std::string& text, const std::string& name, std::shared_ptr<Material>& out,
                   std::string& why) {
    // The parser owns the parsed document, and `shaderName`, `field.key` and `tex` are views into
    // it, so it must outlive them.
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    // simdjson's `get` returns an error code, nonzero on failure: a bare `if` tests for failure, a
    // negated one for success.
    if (auto err = parser.parse(padded).get(root)) {
        why = simdjson::error_message(err);
        return false;
    }
    std::string_view shaderName;
    if (root["shader"].get_string().get(shaderName)) {
        why = "no \"shader\" name";
        return false;
    }
    std::shared_ptr<Shader> shader = Shader::Find(shaderName);
    if (!shader) {
        why = "unknown shader '" + std::string(shaderName) + "'";
        return false;
    }
    auto m = std::make_shared<Material>(shader, name);
    simdjson::dom::object colors;
    // A missing "colors", or one that is not an object, is skipped, but a bad entry inside it
    // fails the whole material. "textures" below works the same way.
    if (!root["colors"].get_object().get(colors)) {
        for (auto field : colors) {
            simdjson::dom::array a;
            // Alpha starts at 1, so [1, 0.5, 0] gives (1, 0.5, 0, 1).
            float c[4] = {0, 0, 0, 1};
            size_t n = 0;
            bool ok = !field.value.get_array().get(a);
            if (ok)
                for (auto item : a) {
                    double d;
                    // The count is tested first, so a fifth number is refused before it could be
                    // written past the end of `c`.
                    if (n >= 4 || item.get_double().get(d)) {
                        ok = false;
                        break;
                    }
                    c[n++] = static_cast<float>(d);
                }
            if (!ok || n < 3) {
                why = "colour '" + std::string(field.key) + "' is not 3 or 4 numbers";
                return false;
            }
            if (!m->SetColor(field.key, Color{c[0], c[1], c[2], c[3]})) {
                why = "shader '" + shader->name() + "' has no property '" + std::string(field.key) + "'";
                return false;
            }
        }
    }
    simdjson::dom::object textures;
    if (!root["textures"].get_object().get(textures)) {
        for (auto field : textures) {
            std::string_view tex;
            if (field.value.get_string().get(tex)) {
                why = "texture '" + std::string(field.key) + "' is not a name";
                return false;
            }
            // Fails only for an unknown property; if `Texture::Find` gives null, that null is
            // stored and the material still loads.
            if (!m->SetTexture(field.key, tex)) {
                why = "shader '" + shader->name() + "' has no property '" + std::string(field.key) + "'";
                return false;
            }
        }
    }
    // Set only once everything has fitted, so a failure leaves `out` untouched.
    out = std::move(m);
    return true;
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
    // Null can mean no such property, no entry, or an entry holding null.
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
    // A property that exists but has no colour stored reads as opaque white.
    return slot ? *slot : Color{1, 1, 1, 1};
}

std::shared_ptr<Material> Material::Create(std::string name, std::shared_ptr<Shader> shader) {
    auto m = std::make_shared<Material>(std::move(shader), std::move(name));
    Register(m);
    return m;
}

void Material::Register(std::shared_ptr<Material> material) {
    if (!material) return;
    // The entry stays under the name the material has now: a later change of `name` does not move
    // it. A material already registered under that name is replaced, but lives on for those who
    // still hold it.
    Registry()[material->name] = std::move(material);
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    std::string key = AssetFiles::KeyOf(name, ".material.json");
    auto& reg = Registry();
    // Registered materials come first, so one made with `Create` hides a file of the same key.
    if (auto it = reg.find(key); it != reg.end()) return it->second;
    auto file = AssetFiles::ReadAsset("Rendering", "material", "Materials", key, ".material.json");
    if (!file) return nullptr;
    const std::string& path = file->path;
    const std::string& text = file->text;
    std::shared_ptr<Material> m;
    std::string why;
    // The key becomes the material's name, so `Register` below files it where the next `Find`
    // looks. A failure is not remembered: the next call tries the file again.
    if (!ParseMaterial(text, key, m, why)) {
        Log::Error("[Rendering] Material file {0} is damaged: {1}.", path, why);
        return nullptr;
    }
    Register(m);
    return m;
}

std::string Material::GetTextureName(std::string property) const {
    std::shared_ptr<Texture> t = GetTexture(property);
    return t ? t->name() : std::string();
}

void Material::Reflect(TypeBuilder<Material>& b) {
    // `shader` and `mainTexture` are given a getter alone. The cast picks the one-argument
    // overload of `SetColor`, whose bare name would be ambiguous.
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
