// Components used by the scene tests: one with a field of every kind scene data can set, small
// markers for the one-per-object and companion rules, and a recorder of lifecycle calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/World.h"
#include "Platform/Reflection/EventList.h"

namespace scenetest {

enum class Mood { Calm = 0, Angry = 5 };

struct Wave {
    PLATFORM_RECORD(Wave)
    int count = 1;
    float delay = 0.5f;
    platform::Ref<platform::SceneObject> spawn;
};

class ProbeComponent : public platform::Behaviour {
    PLATFORM_OBJECT(ProbeComponent, platform::Behaviour)
public:
    static platform::Ref<ProbeComponent> Instance;

    int count = 0;
    float speed = 0;
    double weight = 0;
    bool flag = false;
    std::string label = "none";
    Mood mood = Mood::Calm;
    platform::Vector3 offset{0, 0, 0};
    platform::Quaternion turn{1, 0, 0, 0};
    std::vector<std::string> words;
    Wave wave;
    std::vector<Wave> waves;
    std::shared_ptr<Wave> shared;
    platform::Ref<platform::SceneObject> target;
    platform::Ref<ProbeComponent> peer;
    platform::Ref<platform::Transform> anchor;
    std::vector<platform::Ref<platform::SceneObject>> refs;
    platform::Ref<platform::SceneObject> prefab;
    platform::Ref<ProbeComponent> prefabProbe;
    platform::EventList<> onPing;
    platform::EventList<int> onValue;

    int pings = 0;
    std::vector<int> values;
    std::string heard;
    int secretValue() const { return secret; }

    void Ping() { ++pings; }
    void SetValue(int v) { values.push_back(v); }
    void Hear(std::string s) { heard = std::move(s); }

protected:
    void Awake() override;

private:
    int secret = 0;
};

class MarkerComponent : public platform::Behaviour {
    PLATFORM_OBJECT(MarkerComponent, platform::Behaviour)
public:
    int tagValue = 0;
};

class SoloComponent : public platform::Behaviour {
    PLATFORM_OBJECT(SoloComponent, platform::Behaviour)
};

class NeedsMarker : public platform::Behaviour {
    PLATFORM_OBJECT(NeedsMarker, platform::Behaviour)
};

// Appends "Awake <object>", "OnEnable <object>", ... to testing_support::Record().
class RecorderComponent : public platform::Behaviour {
    PLATFORM_OBJECT(RecorderComponent, platform::Behaviour)
protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Keeps its object alive and counts frames in a routine.
class TickerComponent : public platform::Behaviour {
    PLATFORM_OBJECT(TickerComponent, platform::Behaviour)
public:
    int ticks = 0;
    platform::RoutineHandle routine;

protected:
    void Awake() override;

private:
    platform::Routine Tick();
};

}  // namespace scenetest
