/*
 * Keeps named float parameters, each with a current value and a default, and converts mixers to
 * and from JSON. Find gets a mixer by name through AssetRegistry, with a loader for ".mixer.json"
 * assets; Create builds one in code and registers it, whereas FromText only builds. SetFloat and
 * ClearFloat change the current value, while ToText writes the defaults.
 */
#include "Platform/Audio/AudioMixer.h"

#include <cmath>

#include "Platform/Core/Log.h"
#include "Platform/Json/Json.h"
#include "Platform/Resources/AssetFiles.h"
#include "Platform/Resources/AssetRegistry.h"

namespace platform {
namespace {

constexpr const char* kExtension = ".mixer.json";

}  // namespace

AudioMixer::AudioMixer(std::string name, std::vector<std::pair<std::string, float>> exposedDefaults)
    : name_(std::move(name)) {
    for (auto& [n, v] : exposedDefaults) {
        // A repeated name overwrites the earlier entry, which keeps names unique: ("Volume", 0)
        // then ("Volume", -5) leaves one parameter at -5.
        if (int i = Index(n); i >= 0) {
            parameters_[static_cast<size_t>(i)].defaultValue = parameters_[static_cast<size_t>(i)].value = v;
            continue;
        }
        parameters_.push_back({std::move(n), v, v});
    }
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
    std::vector<std::string> names;
    for (const Parameter& p : parameters_) names.push_back(p.name);
    return names;
}

// Linear search giving the position, or -1 for an unknown name; callers must test for that before
// casting to size_t.
int AudioMixer::Index(std::string_view parameter) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == parameter) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    int i = Index(parameter);
    // NaN and infinities are refused like unknown names, leaving the stored value as it was.
    if (i < 0 || !std::isfinite(value)) return false;
    parameters_[static_cast<size_t>(i)].value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    int i = Index(parameter);
    // On an unknown name value is left untouched, so callers must check the result.
    if (i < 0) return false;
    value = parameters_[static_cast<size_t>(i)].value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    int i = Index(parameter);
    if (i < 0) return false;
    parameters_[static_cast<size_t>(i)].value = parameters_[static_cast<size_t>(i)].defaultValue;
    return true;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name,
                                               std::vector<std::pair<std::string, float>> exposedDefaults) {
    auto mixer = std::make_shared<AudioMixer>(std::move(name), std::move(exposedDefaults));
    Register(mixer);
    return mixer;
}

void AudioMixer::Register(std::shared_ptr<AudioMixer> mixer) {
    if (mixer) AssetRegistry<AudioMixer>::Put(mixer->name(), mixer);
}

Result<std::shared_ptr<AudioMixer>> AudioMixer::FromText(std::string_view text, std::string name,
                                                         const std::string& label) {
    Result<JsonDocument> parsed = JsonDocument::Parse(text);
    if (!parsed) return std::move(parsed.error().InFile(label));
    const JsonDocument& doc = *parsed;
    const JsonValue* params = doc.root().Find("exposedParameters");
    // params is null when the key is missing, so the error then points at the root; otherwise it
    // points at the value that is not an object.
    if (!params || !params->IsObject())
        return doc.ErrorAt(params ? *params : doc.root(), "no \"exposedParameters\" object").InFile(label);
    std::vector<std::pair<std::string, float>> defaults;
    for (const JsonValue& m : params->members()) {
        // Skipped before the conversion, so a shadowed member with a bad value does not fail the
        // text.
        if (m.shadowed()) continue;
        float v = 0;
        if (m.ToFloat(v) != JsonError::None)
            return doc
                .ErrorAt(m, "parameter '" + std::string(m.key()) + "' is not a number within the float range")
                .InFile(label);
        defaults.emplace_back(std::string(m.key()), v);
    }
    return std::make_shared<AudioMixer>(std::move(name), std::move(defaults));
}

std::string AudioMixer::ToText() const {
    std::string out = "{\"exposedParameters\":{";
    for (size_t i = 0; i < parameters_.size(); ++i) {
        out += i ? "," : "";
        Json::AppendString(out, parameters_[i].name);
        out += ':';
        // Runtime changes are not written: after SetFloat("Volume", -20) on a default of 0, the
        // text still holds the default.
        out += Json::NumberText(parameters_[i].defaultValue);
    }
    return out + "}}";
}

std::shared_ptr<AudioMixer> AudioMixer::Find(std::string_view name) {
    return AssetRegistry<AudioMixer>::GetOrLoad(
        AssetFiles::KeyOf(name, kExtension), [](const std::string& key) {
            return AssetFiles::LoadJsonAsset<AudioMixer>("Audio", "mixer", "Mixer", "Audio", key, kExtension);
        });
}

void AudioMixer::Reflect(TypeBuilder<AudioMixer>& b) {
    b.Flags(kTypeNamedAsset).Property("name", &AudioMixer::name);
}

PLATFORM_REGISTER_TYPE(AudioMixer, "platform.AudioMixer")

}  // namespace platform
