/*
 * Describes the test components to the reflection system, so that scene data can create them by
 * type name and set their registered fields, and gives some of them a wake or lifecycle behaviour
 * that tests can observe. Probes and recorders write what happens to them into the shared Record()
 * list, where the order of entries is the order of calls. The ticker shows its life through a
 * counter instead. The probe also publishes itself in a static Instance, through which event calls
 * reach it without an object path.
 */
#include "SceneTestTypes.h"

#include "Platform/Scenes/SceneManager.h"
#include "Support/TestWorld.h"

using testing_support::Record;

namespace scenetest {

// One slot for all probes. It turns empty when the probe it refers to is destroyed, and singleton
// calls are then skipped.
platform::Ref<ProbeComponent> ProbeComponent::Instance;

void Wave::Reflect(platform::TypeBuilder<Wave>& b) {
    b.Field("count", &Wave::count).Field("delay", &Wave::delay).Field("spawn", &Wave::spawn);
}

// Only what is registered here has a name for scene data. `pings`, `values` and `heard` are left
// out: they hold the results of the three methods for tests to read.
void ProbeComponent::Reflect(platform::TypeBuilder<ProbeComponent>& b) {
    // The numbers have a gap, so 5 is a valid mood and 7 is not.
    platform::SetEnumNames<Mood>({{"Calm", 0}, {"Angry", 5}});
    // A type can be named as a "singleton" because of this entry; MarkerComponent has none and is
    // refused.
    b.StaticField("Instance", &ProbeComponent::Instance)
        .Field("count", &ProbeComponent::count)
        .Field("speed", &ProbeComponent::speed)
        .Field("weight", &ProbeComponent::weight)
        .Field("flag", &ProbeComponent::flag)
        .Field("label", &ProbeComponent::label)
        .Field("mood", &ProbeComponent::mood)
        .Field("offset", &ProbeComponent::offset)
        .Field("turn", &ProbeComponent::turn)
        .Field("words", &ProbeComponent::words)
        .Field("wave", &ProbeComponent::wave)
        .Field("waves", &ProbeComponent::waves)
        .Field("shared", &ProbeComponent::shared)
        .Field("target", &ProbeComponent::target)
        .Field("peer", &ProbeComponent::peer)
        .Field("anchor", &ProbeComponent::anchor)
        .Field("refs", &ProbeComponent::refs)
        .Field("prefab", &ProbeComponent::prefab)
        .Field("prefabProbe", &ProbeComponent::prefabProbe)
        .Field("onPing", &ProbeComponent::onPing)
        .Field("onValue", &ProbeComponent::onValue)
        .PrivateField("secret", &ProbeComponent::secret)
        .Method("Ping", &ProbeComponent::Ping)
        .Method("SetValue", &ProbeComponent::SetValue)
        .Method("Hear", &ProbeComponent::Hear);
}

void ProbeComponent::Awake() {
    // The first live probe keeps the slot, and a later one takes it only once that probe is gone.
    if (!Instance) Instance = this;
    // Records the target at wake time, which shows whether the reference was already filled in by
    // then. An empty one is written as "none", since name() needs an object.
    Record().push_back("Awake " + name() + " target=" + (target ? target->name() : std::string("none")));
}

void MarkerComponent::Reflect(platform::TypeBuilder<MarkerComponent>& b) {
    b.Field("tagValue", &MarkerComponent::tagValue);
}
void SoloComponent::Reflect(platform::TypeBuilder<SoloComponent>& b) {
    b.Single();
}
void NeedsMarker::Reflect(platform::TypeBuilder<NeedsMarker>& b) {
    b.Requires<MarkerComponent>();
}
void RecorderComponent::Reflect(platform::TypeBuilder<RecorderComponent>&) {}

void RecorderComponent::Awake() {
    // Writes the active scene, not the one the object belongs to, so tests can see that a scene
    // becomes active before its objects wake.
    Record().push_back("Awake " + name() + " in " + platform::SceneManager::ActiveSceneName());
}
void RecorderComponent::OnEnable() {
    Record().push_back("OnEnable " + name());
}
void RecorderComponent::Start() {
    Record().push_back("Start " + name());
}
void RecorderComponent::OnDisable() {
    Record().push_back("OnDisable " + name());
}
void RecorderComponent::OnDestroy() {
    Record().push_back("OnDestroy " + name());
}

void TickerComponent::Reflect(platform::TypeBuilder<TickerComponent>& b) {
    b.Field("ticks", &TickerComponent::ticks);
}

void TickerComponent::Awake() {
    // Without this the object would be destroyed with its scene, and the routine would end with
    // it.
    world()->KeepAlive(sceneObject());
    routine = StartRoutine(Tick());
}

// Never returns by itself. Waiting for the next frame on each turn keeps the endless loop from
// blocking and makes it one tick per frame.
platform::Routine TickerComponent::Tick() {
    for (;;) {
        ++ticks;
        co_await platform::NextFrame();
    }
}

}  // namespace scenetest

// Scene data may use the full name with its dot or just the last part: both
// "scenetest.ProbeComponent" and "ProbeComponent" find the type.
PLATFORM_REGISTER_TYPE(scenetest::Wave, "scenetest.Wave")
PLATFORM_REGISTER_TYPE(scenetest::ProbeComponent, "scenetest.ProbeComponent")
PLATFORM_REGISTER_TYPE(scenetest::MarkerComponent, "scenetest.MarkerComponent")
PLATFORM_REGISTER_TYPE(scenetest::SoloComponent, "scenetest.SoloComponent")
PLATFORM_REGISTER_TYPE(scenetest::NeedsMarker, "scenetest.NeedsMarker")
PLATFORM_REGISTER_TYPE(scenetest::RecorderComponent, "scenetest.RecorderComponent")
PLATFORM_REGISTER_TYPE(scenetest::TickerComponent, "scenetest.TickerComponent")
