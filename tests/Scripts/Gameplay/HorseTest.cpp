// The horse: calling it to a hidden spot near the player, the key lock, the riding test, the AI
// switch-off near the player, the skin bridge's choice and hand-over, and the riding input link.
#include <gtest/gtest.h>

#include "Platform/Brakken/EyeBlink.h"
#include "Platform/Brakken/SaddleRelay.h"
#include "Platform/Navigation/NavMeshAgent.h"
#include "Platform/Navigation/NavMeshSurface.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Rendering/Camera.h"
#include "Scripts/Gameplay/CallExistingHorse_Brakken.h"
#include "Scripts/Gameplay/EnableInputLinkIfRiding.h"
#include "Scripts/Gameplay/HorseSkinBridge_Brakken.h"
#include "Support/RandomHelpers.h"
#include "Support/TestWorld.h"

using namespace platform;
using testing_support::PickValue;
using testing_support::ScriptRandom;

namespace {

constexpr int kGround = 3;
constexpr int kLedge = 6;
// Scripted draws: a direction (0 behind, 1 right, 2 left), then a distance value (4 + 6 v metres).
float Dir(int d) {
    return PickValue(d, 0, 3);
}

class HorseCallTest : public testing_support::TestWorld {
protected:
    HorseCallTest() {
        SceneObject* ground = world().CreateObject("Ground");
        ground->SetLayer(kGround);
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        SceneObject* nav = world().CreateObject("NavMesh");
        nav->AddComponent<NavMeshSurface>()->layerMask = 1 << kGround;

        player = world().CreateObject("Player")->transform();
        horse = world().CreateObject("Horse");
        horse->transform()->SetPosition({50, 0, 50});
        horse->AddComponent<brakken::EyeBlink>();
        horse->AddComponent<NavMeshAgent>();
        ai = world().CreateObject("HorseAI", horse->transform());
        ai->SetActive(false);
        caller = world().CreateObject("Caller")->AddComponent<CallExistingHorse_Brakken>();
        caller->player = player;
        caller->horseRoot = horse;
        caller->horseAI = ai;
        caller->groundMask = (1 << kGround) | (1 << kLedge);
        caller->onHorseCalled.AddListener([this] { ++called; });
        Frames(1);
    }
    // A camera at `position` looking along `eulerY` degrees about Y.
    Camera* MakeCamera(Vector3 position, float eulerY) {
        SceneObject* c = world().CreateObject("Camera");
        c->SetTag("MainCamera");
        c->transform()->SetPosition(position);
        c->transform()->SetEulerAngles({0, eulerY, 0});
        auto* cam = c->AddComponent<Camera>();
        cam->SetAspect(1.0f);
        return cam;
    }
    Vector3 HorsePos() const { return horse->transform()->position(); }

    Transform* player = nullptr;
    SceneObject* horse = nullptr;
    SceneObject* ai = nullptr;
    CallExistingHorse_Brakken* caller = nullptr;
    int called = 0;
};

TEST_F(HorseCallTest, SpotsLieBehindRightOrLeftOnTheGroundFacingThePlayer) {
    caller->useNavMesh = false;
    // Without an agent (which would snap the horse onto the mesh) the ground point itself is used.
    world().DestroyImmediate(horse->GetComponent<NavMeshAgent>());
    player->SetPosition({1, 0, 2});
    player->SetEulerAngles({0, 90, 0});  // looking along +X: behind is -X, right is -Z
    struct Case {
        int dir;
        float v;
        Vector3 spot;
    } cases[] = {
        {0, 0.0f, {-3, 0.05f, 2}},  // behind, 4 m
        {1, 1.0f, {1, 0.05f, -8}},  // right, 10 m
        {2, 0.5f, {1, 0.05f, 9}},   // left, 7 m
    };
    for (const Case& k : cases) {
        ScriptRandom({Dir(k.dir), k.v});
        caller->CallHorse();
        EXPECT_NEAR(HorsePos().x, k.spot.x, 1e-4f) << k.dir;
        EXPECT_NEAR(HorsePos().y, k.spot.y, 1e-4f) << k.dir;
        EXPECT_NEAR(HorsePos().z, k.spot.z, 1e-4f) << k.dir;
        // Facing the player: its forward points at the player's position, flat.
        Vector3 toPlayer = glm::normalize(Vector3(1 - k.spot.x, 0, 2 - k.spot.z));
        EXPECT_NEAR(glm::dot(horse->transform()->forward(), toPlayer), 1.0f, 1e-4f);
        EXPECT_TRUE(ai->activeSelf());
        ai->SetActive(false);
    }
    EXPECT_EQ(called, 3);
}

TEST_F(HorseCallTest, SeenSpotsAndSpotsOffTheMeshAreRejected) {
    // An orthographic camera whose right viewport edge lies exactly at x = 7 (z = 0 line).
    Camera* cam = MakeCamera({2, 0.05f, -20}, 0);
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // A ledge behind the player: ground for the ray, but no navigation mesh on it.
    SceneObject* ledge = world().CreateObject("Ledge");
    ledge->SetLayer(kLedge);
    ledge->transform()->SetPosition({0, 9.5f, -7});
    ledge->AddComponent<BoxCollider>()->SetSize({4, 1, 4});

    // 1: right at 7 m: on the viewport's edge, seen. 2: behind at 7 m: on the ledge, above the
    // view and hidden, but without a mesh point within 2 m. 3: right at 7.6 m: hidden, on the mesh.
    ScriptRandom({Dir(1), 0.5f, Dir(0), 0.5f, Dir(1), 0.6f});
    caller->CallHorse();
    EXPECT_NEAR(HorsePos().x, 7.6f, 1e-3f);
    EXPECT_NEAR(HorsePos().z, 0.0f, 1e-3f);
    EXPECT_GE(HorsePos().y, -1e-3f);
    EXPECT_LE(HorsePos().y, 0.25f) << "the mesh point, not the ray's hit 5 cm up";
    EXPECT_EQ(caller->playerCamera.get(), cam) << "the main camera is taken at the call";

    // A camera looking back at the player sees behind; spots behind the camera always count as hidden.
    world().DestroyImmediate(cam->sceneObject());
    caller->playerCamera = MakeCamera({0, 1, 0}, 180);
    ScriptRandom({Dir(0), 0.0f, Dir(1), 0.0f});
    caller->CallHorse();
    EXPECT_NEAR(HorsePos().x, 4.0f, 1e-3f) << "behind was seen; right is beside the camera (depth 0)";
}

TEST_F(HorseCallTest, NoSpotHidesAHiddenHorseAgainAndLeavesAVisibleOneWhereItIs) {
    caller->groundMask = 0;  // no ground layer: no spot is ever found
    horse->SetActive(false);
    caller->CallHorse();
    EXPECT_FALSE(horse->activeSelf());
    EXPECT_FALSE(ai->activeSelf());
    horse->SetActive(true);
    caller->CallHorse();
    EXPECT_TRUE(horse->activeSelf());
    EXPECT_EQ(HorsePos(), Vector3(50, 0, 50));
    EXPECT_EQ(called, 2) << "the event comes before the search";

    // Missing references: nothing at all.
    caller->horseAI = nullptr;
    caller->CallHorse();
    EXPECT_EQ(called, 2);
}

TEST_F(HorseCallTest, KeyLockLastsTwoSecondsAndRidingRefusesTheCall) {
    caller->useNavMesh = false;
    // Mounted: the player is the horse's child.
    player->SetParent(horse->transform());
    PressKey(KeyCode::V);
    Frames(2);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(caller->horseCalled) << "the press still locks the key";
    player->SetParent(nullptr);
    player->SetPosition({0, 0, 0});
    PressKey(KeyCode::V);
    Frames(2);
    EXPECT_EQ(called, 0) << "within 2 s of the first press, even after dismounting";
    Seconds(2.0);
    EXPECT_FALSE(caller->horseCalled);
    ScriptRandom({Dir(0), 0.0f});
    PressKey(KeyCode::V);
    Frames(2);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(HorsePos().z, -4.0f, 1e-4f);
}

TEST_F(HorseCallTest, AIObjectGoesOffWithinStopDistance) {
    ai->SetActive(true);
    horse->transform()->SetPosition({0, 0, 3.5f});
    Frames(1);
    EXPECT_TRUE(ai->activeSelf());
    horse->transform()->SetPosition({0, 0, 3.0f});
    Frames(1);
    EXPECT_FALSE(ai->activeSelf());
}

TEST_F(HorseCallTest, LookingStraightDownEveryCandidateIsThePlayersOwnSpot) {
    caller->useNavMesh = false;
    world().DestroyImmediate(horse->GetComponent<NavMeshAgent>());
    player->SetEulerAngles({90, 0, 0});  // forward straight down: "behind" flattens to nothing
    const Quaternion before = horse->transform()->rotation();
    ScriptRandom({Dir(0), 1.0f});
    caller->CallHorse();
    EXPECT_NEAR(HorsePos().x, 0.0f, 1e-4f);
    EXPECT_NEAR(HorsePos().z, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(horse->transform()->rotation(), before), 1.0f, 1e-5f) << "rotation unchanged";
}

// ---- skins

class HorseSkinTest : public testing_support::TestWorld {
protected:
    // Horses for skins 0 (Default), 2 (Ice) and a second entry for 2; a caller on its own object.
    void MakeScene(bool callerActive = true) {
        world().BeginBuild();
        SceneObject* callerObj = world().CreateObject("Caller");
        caller = callerObj->AddComponent<CallExistingHorse_Brakken>();
        const char* names[] = {"Horse_Default", "Horse_Ice", "Horse_Ice2"};
        const int skins[] = {0, 2, 2};
        SceneObject* b = world().CreateObject("Bridge");
        bridge = b->AddComponent<HorseSkinBridge_Brakken>();
        for (int i = 0; i < 3; ++i) {
            roots[i] = world().CreateObject(names[i]);
            ais[i] = world().CreateObject("AI", roots[i]->transform());
            auto e = std::make_shared<HorseSkinBridge_Brakken::HorseEntry>();
            e->skinId = skins[i];
            e->horseRoot = roots[i];
            e->horseAI = ais[i];
            bridge->horses.push_back(e);
        }
        if (!callerActive) callerObj->SetActive(false);
        world().EndBuild({callerObj, b, roots[0], roots[1], roots[2]});
    }
    bool Shown(int i) const { return roots[i]->activeSelf(); }

    CallExistingHorse_Brakken* caller = nullptr;
    HorseSkinBridge_Brakken* bridge = nullptr;
    SceneObject* roots[3] = {};
    SceneObject* ais[3] = {};
};

TEST_F(HorseSkinTest, TheSkinFromThePreferenceIsShownAndHandedOverAfterATenthOfASecond) {
    Preferences::SetInt("PREF_SELECTED_HORSE_SKIN", 2);
    MakeScene();
    EXPECT_EQ(bridge->horseCaller.get(), caller) << "found in the scene when waking";
    EXPECT_FALSE(Shown(0) || Shown(1) || Shown(2)) << "every horse off at waking";
    EXPECT_EQ(caller->horseRoot.get(), nullptr);
    Seconds(0.09);
    EXPECT_FALSE(Shown(1));
    Seconds(0.02);
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2)) << "the first entry of a skin wins";
    EXPECT_EQ(caller->horseRoot.get(), roots[1]);
    EXPECT_EQ(caller->horseAI.get(), ais[1]);
    EXPECT_EQ(log().Count("[HorseSkinBridge] Activated horse skinId=2"), 2)
        << "waking and enabling both scheduled it";

    // The same skin again does nothing, even when something else switched the horse off.
    roots[1]->SetActive(false);
    bridge->ApplySelectedHorse();
    Seconds(0.2);
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(log().Count("[HorseSkinBridge] Activated"), 2);

    // A change from the store: stored at once, all off, the new horse 0.1 s later.
    roots[1]->SetActive(true);
    bridge->OnHorseSkinChanged(0);
    EXPECT_EQ(Preferences::GetInt("PREF_SELECTED_HORSE_SKIN"), 0);
    EXPECT_FALSE(Shown(0) || Shown(1));
    Seconds(0.11);
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(caller->horseRoot.get(), roots[0]);
}

TEST_F(HorseSkinTest, AnUnknownSkinFallsBackToTheDefaultWithAWarning) {
    Preferences::SetInt("PREF_SELECTED_HORSE_SKIN", 7);
    MakeScene();
    Seconds(0.11);
    EXPECT_TRUE(log().Contains("[HorseSkinBridge] No horse found for skinId=7. Falling back to default."));
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(caller->horseRoot.get(), roots[0]);
}

TEST_F(HorseSkinTest, WithoutAnyMatchingEntryTheCallerKeepsItsHorse) {
    MakeScene();
    Seconds(0.11);
    ASSERT_TRUE(Shown(0));
    bridge->horses[0]->skinId = 9;  // no entry for skin 0 any more
    Preferences::SetInt("PREF_SELECTED_HORSE_SKIN", 4);
    bridge->ApplySelectedHorse();
    Seconds(0.11);
    EXPECT_FALSE(Shown(0) || Shown(1) || Shown(2)) << "every horse goes off, none comes on";
    EXPECT_EQ(caller->horseRoot.get(), roots[0]) << "the caller keeps the references it had";
    EXPECT_TRUE(
        log().Contains("[HorseSkinBridge] No horse entry for the selected skin or the default skin."));
}

TEST_F(HorseSkinTest, AnInactiveCallerGetsTheReferencesButNoHorseIsShown) {
    Preferences::SetInt("PREF_SELECTED_HORSE_SKIN", 2);
    MakeScene(false);
    bridge->horseCaller = caller;  // inactive objects are not found by the scene search
    bridge->ApplySelectedHorse();
    Seconds(0.11);
    EXPECT_EQ(caller->horseRoot.get(), roots[1]);
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(bridge->currentHorse, nullptr);
    // Once the caller is active the next application shows it.
    caller->sceneObject()->SetActive(true);
    bridge->ApplySelectedHorse();
    Seconds(0.11);
    EXPECT_TRUE(Shown(1));
}

TEST_F(HorseSkinTest, RidingInputLinkIsSwitchedOnForTheMount) {
    SceneObject* mount = world().CreateObject("Stallion");
    mount->AddComponent<brakken::EyeBlink>();
    auto* relay = mount->AddComponent<brakken::SaddleRelay>();
    relay->SetEnabled(false);
    SceneObject* rider = world().CreateObject("Player");
    auto* link = world().CreateObject("Link")->AddComponent<EnableInputLinkIfRiding>();
    link->EnableIfRiding();
    EXPECT_EQ(log().Count("EnableInputLinkIfRiding:"), 1) << "without playerRoot only the first message";
    link->playerRoot = rider->transform();
    link->EnableIfRiding();
    EXPECT_TRUE(log().Contains("EnableInputLinkIfRiding: Found animal: null"));
    EXPECT_FALSE(relay->enabled());
    rider->transform()->SetParent(mount->transform());
    link->EnableIfRiding();
    EXPECT_TRUE(log().Contains("EnableInputLinkIfRiding: Found animal: Stallion"));
    EXPECT_TRUE(log().Contains("EnableInputLinkIfRiding: Enabling SaddleRelay on animal: Stallion"));
    EXPECT_TRUE(relay->enabled());
    EXPECT_EQ(link->saddleRelay.get(), relay);
}

}  // namespace
