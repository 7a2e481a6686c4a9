// `AudioMixer`: a named mixer with exposed parameters (volumes in decibels and the like).
//
// Only exposed parameters can be set or read: `SetFloat` and `GetFloat` return false for a name
// the mixer does not expose (and for a value that is not finite), changing nothing. `ClearFloat`
// returns a parameter to its default. A parameter's value is stored as given; the mixer does not
// shape any sound in this headless build.
//
// Mixers are process-wide, found by name: `Find(name)` returns a registered mixer, else reads
// `<assets>/Audio/<name>.mixer.json` once, of the form
//     { "exposedParameters": { "MusicVolume": 0, "SfxVolume": 0 } }
// (name to default value); a missing or damaged file logs an error and gives null.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Resources/AssetValue.h"

namespace platform {

class AudioMixer {
public:
    AudioMixer() = default;
    AudioMixer(std::string name, std::vector<std::pair<std::string, float>> exposedDefaults);

    const std::string& name() const { return name_; }
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    bool ClearFloat(std::string_view parameter);
    bool IsExposed(std::string_view parameter) const { return Index(parameter) >= 0; }
    // The names of the exposed parameters, in their file's order.
    std::vector<std::string> ExposedParameters() const;

    // Makes a mixer and registers it under its name (replacing one of the same name).
    static std::shared_ptr<AudioMixer> Create(std::string name,
                                              std::vector<std::pair<std::string, float>> exposedDefaults);
    static void Register(std::shared_ptr<AudioMixer> mixer);
    static std::shared_ptr<AudioMixer> Find(std::string_view name);

    PLATFORM_RECORD(AudioMixer)

private:
    struct Parameter {
        std::string name;
        float defaultValue = 0;
        float value = 0;
    };
    int Index(std::string_view parameter) const;

    std::string name_;
    std::vector<Parameter> parameters_;
};

template <>
struct ValueTraits<std::shared_ptr<AudioMixer>> : NamedAssetTraits<AudioMixer> {};

}  // namespace platform
