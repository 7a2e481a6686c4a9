/*
 * Sets up and tears down the surroundings of a test, and drives its world frame by frame. Log
 * capture, data folder, random stream, devices and cursor are prepared before the world is made,
 * so it starts from a known state. Teardown drops the world first, while the log and folder still
 * exist.
 */
#include "Support/TestWorld.h"

#include "Support/InputHelpers.h"

#include "Platform/Preferences/Preferences.h"

#include "Platform/Input/Cursor.h"
#include "Support/DeviceHelpers.h"
#include "Support/RandomHelpers.h"

namespace testing_support {

std::vector<std::string>& Record() {
    static std::vector<std::string> r;
    return r;
}

TestWorld::TestWorld() {
    platform::Log::SetConsole(false);
    log_ = std::make_unique<platform::LogCapture>();
    data_ = std::make_unique<TempDataFolder>();
    ResetRandomForTest();
    ResetDeviceForTest();
    platform::Cursor::Reset();
    world_ = std::make_unique<platform::World>();
    Record().clear();
}

void TestWorld::TearDown() {
    world_.reset();
}

void TestWorld::PressKey(platform::KeyCode key) {
    testing_support::PressKey(*world_, key);
}

bool TestWorld::Click(const std::string& path) {
    return testing_support::Click(*world_, path);
}

void TestWorld::ScriptRandom(std::vector<float> values) {
    testing_support::ScriptRandom(std::move(values));
}

// Resetting the world again does nothing if TearDown has already run.
TestWorld::~TestWorld() {
    world_.reset();
    log_.reset();
    data_.reset();
    Record().clear();
}

void TestWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame();
}

void TestWorld::Frames(int n, double step) {
    for (int i = 0; i < n; ++i) world_->Frame(step);
}

// At 1/64 s of game time a frame, Seconds(1.0) runs 64 frames. The guard ends the loop quietly if
// game time stands still.
void TestWorld::Seconds(double s) {
    double end = world_->time().time + s;
    int guard = 0;
    while (world_->time().time < end && guard++ < 10000000) world_->Frame();
}

void TestWorld::RealSeconds(double s) {
    double end = world_->time().realtime + s;
    int guard = 0;
    while (world_->time().realtime < end && guard++ < 10000000) world_->Frame();
}

// Saving follows the teardown so that preferences set during it are kept. The log capture carries
// over, so earlier lines still match.
void TestWorld::RestartWorld() {
    world_.reset();
    EXPECT_TRUE(platform::Preferences::Save());
    platform::Preferences::Load();
    world_ = std::make_unique<platform::World>();
}

}  // namespace testing_support
