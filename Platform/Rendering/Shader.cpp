/*
 * Keeps shaders in a process-wide table by name and answers which properties a shader lists. Find
 * tries the table, then the shader's JSON file, and registers what it loads through Create. Every
 * failure returns null before Create, so nothing is remembered and a later Find tries the file
 * again.
 */
#include "Platform/Rendering/Shader.h"

#include <simdjson.h>

#include <algorithm>
#include <unordered_map>

#include "Platform/Core/Log.h"
#include "Platform/Resources/AssetFiles.h"

namespace platform {
namespace {

std::unordered_map<std::string, std::shared_ptr<Shader>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    return shaders;
}

}  // namespace

bool Shader::HasProperty(std::string_view property) const {
    // An exact, case-sensitive search in list order; a default-made shader has no properties and
    // matches nothing.
    return std::find(properties_.begin(), properties_.end(), property) != properties_.end();
}

std::shared_ptr<Shader> Shader::Create(std::string name, std::vector<std::string> properties) {
    auto s = std::make_shared<Shader>(std::move(name), std::move(properties));
    Register(s);
    return s;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader) return;
    Registry()[shader->name()] = std::move(shader);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& reg = Registry();
    if (auto it = reg.find(std::string(name)); it != reg.end()) return it->second;
    auto path = AssetFiles::PathOf("Shaders", name, ".shader.json");
    // A name that PathOf refuses ends here without a message, just like a missing file.
    if (!path) return nullptr;
    auto text = AssetFiles::ReadText(*path);
    if (!text) return nullptr;

    simdjson::dom::parser parser;
    simdjson::padded_string padded(*text);
    simdjson::dom::element root;
    simdjson::dom::array props;
    std::vector<std::string> names;
    // The list is read only if parsing succeeded. It is required, though it may be empty:
    // {"properties": []} gives a shader without properties.
    bool ok = !parser.parse(padded).get(root) && !root["properties"].get_array().get(props);
    if (ok) {
        for (auto item : props) {
            std::string_view s;
            if (item.get_string().get(s)) {
                ok = false;
                break;
            }
            // Makes an owned copy, because the view points into memory of the parser, which is
            // gone when this function returns.
            names.emplace_back(s);
        }
    }
    if (!ok) {
        Log::Error("[Rendering] Shader file {0} is damaged: expected {{\"properties\": [names]}}.", *path);
        return nullptr;
    }
    return Create(std::string(name), std::move(names));
}

void Shader::Reflect(TypeBuilder<Shader>& b) {
    b.Flags(kTypeNamedAsset).Property("name", &Shader::name);
}

PLATFORM_REGISTER_TYPE(Shader, "platform.Shader")

}  // namespace platform
