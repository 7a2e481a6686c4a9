// A player in front of the main camera, for the visibility fixer and recording mode tests: the
// player's root with a body renderer, a designer-disabled cape renderer and an animator, and a
// camera that draws every layer.
#pragma once

#include "Platform/Animation/Animator.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Renderer.h"
#include "Support/TestWorld.h"

namespace testing_support {

class VisiblePlayerTest : public TestWorld {
protected:
    void SetUp() override {
        platform::SceneObject* camObj = world().CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition({0, 1, -10});
        cam = camObj->AddComponent<platform::Camera>();
        player = world().CreateObject("Player");
        player->SetTag("Player");
        player->SetActive(false);
        body = SpawnChild<platform::MeshRenderer>(player, "Body")->GetComponent<platform::MeshRenderer>();
        cape = SpawnChild<platform::MeshRenderer>(player, "Cape")->GetComponent<platform::MeshRenderer>();
        cape->SetEnabled(false);
        animator = SpawnChild<platform::Animator>(player, "Rig")->GetComponent<platform::Animator>();
    }
    platform::Camera* cam = nullptr;
    platform::SceneObject* player = nullptr;
    platform::MeshRenderer* body = nullptr;
    platform::MeshRenderer* cape = nullptr;
    platform::Animator* animator = nullptr;
};

}  // namespace testing_support
