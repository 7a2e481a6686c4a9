// `Texture`: a named image. Headless builds keep no pixels: a texture is its name and size, shared
// by every material that uses it. `Find(name)` gives the texture of that name, made on first use,
// so the same name always means the same texture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Core/Component.h"
#include "Platform/Resources/AssetValue.h"

namespace platform {

class Texture {
public:
    Texture() = default;
    explicit Texture(std::string name, int width = 0, int height = 0)
        : name_(std::move(name)), width_(width), height_(height) {}

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Null only for an empty name.
    static std::shared_ptr<Texture> Find(std::string_view name);
    // Puts a texture under its name (replacing one of the same name).
    static void Register(std::shared_ptr<Texture> texture);

    PLATFORM_RECORD(Texture)

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
};

template <>
struct ValueTraits<std::shared_ptr<Texture>> : NamedAssetTraits<Texture> {};

}  // namespace platform
