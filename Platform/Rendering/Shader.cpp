#include "Platform/Rendering/Shader.h"

#include <algorithm>

#include "Platform/Core/Log.h"
#include "Platform/Json/Json.h"
#include "Platform/Resources/AssetFiles.h"
#include "Platform/Resources/AssetRegistry.h"

namespace platform {
namespace {

constexpr const char* kExtension = ".shader.json";

// The file's record, read by the record reader.
struct ShaderFile {
    PLATFORM_RECORD(ShaderFile)
    std::vector<std::string> properties;
};

}  // namespace

void ShaderFile::Reflect(TypeBuilder<ShaderFile>& b) {
    b.Field("properties", &ShaderFile::properties);
}
PLATFORM_REGISTER_TYPE(ShaderFile, "platform.ShaderFile")

bool Shader::HasProperty(std::string_view property) const {
    return std::find(properties_.begin(), properties_.end(), property) != properties_.end();
}

std::shared_ptr<Shader> Shader::Create(std::string name, std::vector<std::string> properties) {
    auto s = std::make_shared<Shader>(std::move(name), std::move(properties));
    Register(s);
    return s;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (shader) AssetRegistry<Shader>::Put(shader->name(), shader);
}

Result<std::shared_ptr<Shader>> Shader::FromText(std::string_view text, std::string name,
                                                 const std::string& label) {
    Result<JsonDocument> doc = JsonDocument::Parse(text);
    if (!doc) return std::move(doc.error().InFile(label));
    ShaderFile file;
    if (Status read = Json::Read(*doc, doc->root(), TypeOf<ShaderFile>(), &file); !read)
        return std::move(read.error().InFile(label));
    if (!doc->root().Find("properties"))
        return doc->ErrorAt(doc->root(), "no \"properties\" list of names").InFile(label);
    return std::make_shared<Shader>(std::move(name), std::move(file.properties));
}

std::string Shader::ToText() const {
    ShaderFile file;
    file.properties = properties_;
    return Json::ToJson(file).value_or({});
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    return AssetRegistry<Shader>::GetOrLoad(
        name, [](const std::string& key) -> Result<std::shared_ptr<Shader>> {
            auto path = AssetFiles::PathOf("Shaders", key, kExtension);
            if (!path) return DataError("Refused shader name '" + key + "'");
            auto text = AssetFiles::ReadText(*path);
            if (!text) return DataError("No shader '" + key + "' (" + *path + ")");  // not worth a message
            Result<std::shared_ptr<Shader>> shader = FromText(*text, key, *path);
            if (!shader)
                Log::Error("[Rendering] Shader file {0} is damaged: {1}.", AssetFiles::Place(shader.error()),
                           AssetFiles::What(shader.error()));
            return shader;
        });
}

void Shader::Reflect(TypeBuilder<Shader>& b) {
    b.Flags(kTypeNamedAsset).Property("name", &Shader::name);
}

PLATFORM_REGISTER_TYPE(Shader, "platform.Shader")

}  // namespace platform
