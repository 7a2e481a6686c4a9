#include "Platform/Audio/AudioMixer.h"

#include <simdjson.h>

#include <cmath>
#include <unordered_map>

#include "Platform/Core/Log.h"
#include "Platform/Resources/AssetFiles.h"

namespace platform {
namespace {

std::unordered_map<std::string, std::shared_ptr<AudioMixer>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<AudioMixer>> mixers;
    return mixers;
}

// Reads a mixer description; false with a reason when it does not fit.
bool ParseMixer(const std::string& text, std::vector<std::pair<std::string, float>>& out, std::string& why) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    if (auto err = parser.parse(padded).get(root)) {
        why = simdjson::error_message(err);
        return false;
    }
    simdjson::dom::object params;
    if (root["exposedParameters"].get_object().get(params)) {
        why = "no \"exposedParameters\" object";
        return false;
    }
    for (auto field : params) {
        double v = 0;
        if (field.value.get_double().get(v) || !std::isfinite(v)) {
            why = "parameter '" + std::string(field.key) + "' is not a number";
            return false;
        }
        out.emplace_back(std::string(field.key), static_cast<float>(v));
    }
    return true;
}

}  // namespace

AudioMixer::AudioMixer(std::string name, std::vector<std::pair<std::string, float>> exposedDefaults)
    : name_(std::move(name)) {
    for (auto& [n, v] : exposedDefaults) {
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

int AudioMixer::Index(std::string_view parameter) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == parameter) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    int i = Index(parameter);
    if (i < 0 || !std::isfinite(value)) return false;
    parameters_[static_cast<size_t>(i)].value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    int i = Index(parameter);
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
    if (!mixer) return;
    Registry()[mixer->name()] = std::move(mixer);
}

std::shared_ptr<AudioMixer> AudioMixer::Find(std::string_view name) {
    std::string key = AssetFiles::KeyOf(name, ".mixer.json");
    auto& reg = Registry();
    if (auto it = reg.find(key); it != reg.end()) return it->second;
    auto file = AssetFiles::ReadAsset("Audio", "mixer", "Audio", key, ".mixer.json");
    if (!file) return nullptr;
    const std::string& path = file->path;
    const std::string& text = file->text;
    std::vector<std::pair<std::string, float>> params;
    std::string why;
    if (!ParseMixer(text, params, why)) {
        Log::Error("[Audio] Mixer file {0} is damaged: {1}.", path, why);
        return nullptr;
    }
    return Create(std::move(key), std::move(params));
}

void AudioMixer::Reflect(TypeBuilder<AudioMixer>& b) {
    b.Flags(kTypeNamedAsset).Property("name", &AudioMixer::name);
}

PLATFORM_REGISTER_TYPE(AudioMixer, "platform.AudioMixer")

}  // namespace platform
