// `Shader`: the description a material is made from: a name and the names of the properties a
// material of it has (textures and colours alike).
//
// `Find(name)` returns a registered shader, else reads `<assets>/Shaders/<name>.shader.json` once:
//     { "properties": ["_MainTex", "_Color"] }
// A missing file gives null without a message; a damaged one logs an error and gives null.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Resources/AssetValue.h"

namespace platform {

class Shader {
public:
    Shader() = default;
    Shader(std::string name, std::vector<std::string> properties)
        : name_(std::move(name)), properties_(std::move(properties)) {}

    const std::string& name() const { return name_; }
    const std::vector<std::string>& properties() const { return properties_; }
    bool HasProperty(std::string_view property) const;

    // Makes a shader and registers it under its name (replacing one of the same name).
    static std::shared_ptr<Shader> Create(std::string name, std::vector<std::string> properties);
    static void Register(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Shader> Find(std::string_view name);

    PLATFORM_RECORD(Shader)

private:
    std::string name_;
    std::vector<std::string> properties_;
};

template <>
struct ValueTraits<std::shared_ptr<Shader>> : NamedAssetTraits<Shader> {};

}  // namespace platform
