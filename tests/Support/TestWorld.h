// The fixture every engine and game test uses: a fresh world on the fixed clock (1/64 s), log
// capture, its own temporary data folder (preferences start empty), and helpers to run frames and
// seconds and to build objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Platform/Input/KeyCode.h"
#include "Support/DataFolder.h"
#include "Support/SceneHelpers.h"

namespace testing_support {

class TestWorld : public ::testing::Test {
protected:
    TestWorld();
    ~TestWorld() override;
    // The world is torn down here, while the derived fixture still exists, so that teardown
    // callbacks reaching listeners in the fixture find it alive.
    void TearDown() override;

    platform::World& world() { return *world_; }
    platform::LogCapture& log() { return *log_; }
    const std::string& dataFolder() const { return data_->path(); }

    // Runs n frames (optionally with another unscaled step).
    void Frames(int n);
    void Frames(int n, double unscaledStep);
    // Runs frames until at least `s` seconds of game time (or of real time) have passed.
    void Seconds(double s);
    void RealSeconds(double s);

    // A new root object (active scene) with components added in order.
    template <class... C>
    platform::SceneObject* Spawn(const std::string& name = "Object") {
        platform::SceneObject* o = world_->CreateObject(name);
        (o->AddComponent<C>(), ...);
        return o;
    }
    // A child object under `parent`.
    template <class... C>
    platform::SceneObject* SpawnChild(platform::SceneObject* parent, const std::string& name = "Child") {
        platform::SceneObject* o = world_->CreateObject(name, parent->transform());
        (o->AddComponent<C>(), ...);
        return o;
    }

    // Input and UI through the event stream: down in the next frame, up the one after; a click by
    // object path is delivered at the next frame's step 5 (false: no such object).
    void PressKey(platform::KeyCode key);
    bool Click(const std::string& path);
    // Registers a scene (or a template) from JSON text for the rest of the test.
    void SceneJson(const std::string& name, const std::string& text) { scenes_.Json(name, text); }
    void TemplateJson(const std::string& path, const std::string& text) { scenes_.Template(path, text); }
    // The next random draws, in order (then the seeded stream again).
    void ScriptRandom(std::vector<float> values);

    // An orderly quit and a new boot: the world is torn down, the preferences are saved, then
    // read back from the same data folder, and a new world is made.
    virtual void RestartWorld();

    SceneSources scenes_;
    std::unique_ptr<TempDataFolder> data_;
    std::unique_ptr<platform::LogCapture> log_;
    std::unique_ptr<platform::World> world_;
};

// A shared list that test components append to, to compare callback orders.
std::vector<std::string>& Record();

}  // namespace testing_support
