/*
 * Turns a broken rule in an asset reader or writer into an abort, which a fuzzer reports as a
 * crash. The four entry points differ in the asset type and the label they pass to one shared
 * template, which reads the bytes, then writes, reads and writes again. Materials also need their
 * shaders created first. The asset registries outlive a call, so they are judged by their counts
 * before and after the read.
 */
#include "fuzz/Checks/AssetChecks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Audio/AudioMixer.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Rendering/Shader.h"
#include "Platform/Resources/AssetRegistry.h"

namespace platform {
namespace {

std::string_view Text(const uint8_t* data, size_t size) {
    // Empty input never touches the pointer, so data may be null when size is 0.
    return size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

void Require(bool ok, const char* rule) {
    if (ok) return;
    std::fprintf(stderr, "asset check broken: %s\n", rule);
    std::abort();
}

// Reads the text as an asset of kind T; refused: nothing kept; accepted: written, read and written
// again to the same bytes.
template <class T>
int RoundTrip(const uint8_t* data, size_t size, const char* label) {
    const size_t kept = AssetRegistry<T>::Count();
    // Compared on refusal only; an accepted text may make textures.
    const size_t textures = AssetRegistry<Texture>::Count();
    Result<std::shared_ptr<T>> read = T::FromText(Text(data, size), "Fuzz", label);
    // Holds for accepted texts too: the asset is owned by the returned pointer, not kept by the
    // registry.
    Require(AssetRegistry<T>::Count() == kept, "reading a file kept an asset");
    if (!read) {
        Require(AssetRegistry<Texture>::Count() == textures, "a refused file made a texture");
        Require(read.error().file == label, "a refusal names the file");
        return 0;
    }
    Require(*read != nullptr, "an accepted file gave no asset");
    const std::string first = (*read)->ToText();
    Result<std::shared_ptr<T>> again = T::FromText(first, "Fuzz", label);
    Require(again.ok(), "a written file was refused");
    // Compares the two written texts, not the input, because a valid input may be laid out
    // differently from what ToText writes.
    Require((*again)->ToText() == first, "write, read, write changed the bytes");
    return 0;
}

// The shaders materials may name; nothing is read from an assets folder.
void Shaders() {
    // The static local makes this run once per process, so later inputs reuse the same shaders.
    static const bool made = [] {
        Shader::Create("Standard", {"_MainTex", "_Color"});
        Shader::Create("Custom/ProjectorMultiply", {"_ShadowTex", "_FalloffTex", "_Color"});
        return true;
    }();
    (void)made;
}

}  // namespace

int FuzzMaterialFile(const uint8_t* data, size_t size) {
    Shaders();
    return RoundTrip<Material>(data, size, "Fuzz.material.json");
}

int FuzzMeshFile(const uint8_t* data, size_t size) {
    return RoundTrip<Mesh>(data, size, "Fuzz.mesh.json");
}

int FuzzShaderFile(const uint8_t* data, size_t size) {
    return RoundTrip<Shader>(data, size, "Fuzz.shader.json");
}

int FuzzMixerFile(const uint8_t* data, size_t size) {
    return RoundTrip<AudioMixer>(data, size, "Fuzz.mixer.json");
}

}  // namespace platform
