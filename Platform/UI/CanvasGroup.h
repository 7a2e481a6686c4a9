// `CanvasGroup`: switches a whole UI subtree at once. Its settings apply to its own object and all
// descendants; nested groups combine (a subtree is interactable only when every enabled group on
// the way up says so, and hittable only when none of them has `blocksRaycasts` off). A disabled
// group has no effect. Alpha is kept for presentation only (headless, nothing is drawn).
#pragma once

#include "Platform/Core/Component.h"

namespace platform {

class CanvasGroup : public Behaviour {
    PLATFORM_OBJECT(CanvasGroup, Behaviour)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void SetAlpha(float value) { alpha = value; }
    void SetInteractable(bool value) { interactable = value; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }

    // Every enabled group on `obj` and its ancestors is interactable.
    static bool GroupsAllowInteraction(const SceneObject* obj);
    // No enabled group on `obj` or its ancestors has blocksRaycasts off.
    static bool GroupsAllowRaycasts(const SceneObject* obj);
};

}  // namespace platform
