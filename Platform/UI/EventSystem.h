// `EventSystem`: the world's UI event dispatcher: one pointer, one selection.
//
// Pointer actions are queued and dispatched at the start of frame step 5 (before Update), in the
// order they were asked for; an action asked for between frames, or during a frame after step 5
// began, is dispatched in the next frame. Tests and the runner click by object path.
//
// A click on an object sends, in one frame: exit to the object the pointer rested on and enter to
// the new one (only when the pointer moves to another object), down, then deselect/select (when
// the selection changes), up and click. The pointer then rests on that object until an action
// elsewhere sends exit. A press can also be split in two: `PointerDown` sends the first half (up to
// the selection) and the press lasts until `PointerUp`, which sends up to the pressed object and,
// when the pointer still rests on it, the click. Rules:
// - Hit: the object must be alive, active in hierarchy, and under no enabled canvas group with
//   `blocksRaycasts` off (its own included). Otherwise the action hits nothing: the pointer leaves
//   the object it rested on and a click clears the selection.
// - Each event type bubbles on its own, from the hit object up to the first object that has an
//   enabled, active handler of that type; every such handler on that object gets it, in
//   component order. Events are delivered whatever `interactable` says: only a button's click and
//   a selectable's own state test it.
// - Selection goes to the nearest object, from the hit object upward, that carries an enabled,
//   active `Selectable`; a click with none there clears the selection. Select and deselect go to
//   the handlers on the selected object itself (no bubbling); selecting the selected object again
//   sends nothing.
#pragma once

#include <string_view>
#include <vector>

#include "Platform/Core/World.h"

namespace platform {

class EventSystem : public WorldService {
public:
    explicit EventSystem(World& w);

    // The current world's event system (created on first use); null without a world.
    static EventSystem* Current();

    // Queues a click on the object at `objectPath` (World::FindByPath, inactive ones included).
    // False, and nothing queued, when no object has that path.
    static bool Click(World& world, std::string_view objectPath);
    // Queues a pointer move onto the object at `objectPath` (exit and enter only); false as Click.
    static bool MovePointer(World& world, std::string_view objectPath);

    void Click(SceneObject* target);
    // The two halves of a click. A second `PointerDown` first releases the press under way; a
    // `PointerUp` without a press does nothing.
    void PointerDown(SceneObject* target);
    void PointerUp();
    // The object the pointer went down on and that has not been released yet, or null.
    SceneObject* pressedObject() const { return pressed_.get(); }
    // Null moves the pointer off every object.
    void MovePointer(SceneObject* target);

    SceneObject* currentSelectedObject() const { return selected_.get(); }
    // Deselects the current object and selects `obj` at once (null clears the selection). Ignored,
    // with a warning, when called from inside a select or deselect handler.
    void SetSelectedObject(SceneObject* obj);
    // The object the pointer rests on, or null.
    SceneObject* pointerObject() const { return hovered_.get(); }

    // Whether a pointer action on `obj` hits it (see the rules above).
    static bool IsHittable(const SceneObject* obj);

    void OnBeforeUpdate() override;
    void OnWorldTeardown() override;

private:
    enum class Action { Move, Click, Down, Up };
    struct PointerAction {
        Ref<SceneObject> target;
        Action action;
    };
    void Dispatch(const PointerAction& action);
    void MoveTo(SceneObject* hit);
    void Press(SceneObject* target);
    void Release();

    std::vector<PointerAction> queue_;
    Ref<SceneObject> hovered_;
    Ref<SceneObject> pressed_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
};

}  // namespace platform
