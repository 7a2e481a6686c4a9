// `DialogueTrigger` ("Dialogue.DialogueTrigger"): fires the dialogue package's actions when its
// event happens and its condition holds.
//
// Events (`trigger`): `OnUse` (the player's selector uses the trigger's object, `Usable`),
// `OnStart` (when the component starts), `OnTriggerEnter` (a collider on an object tagged
// "Player" enters a trigger collider of this object). `Fire()` fires it directly (designers, the
// runner). A disabled trigger, or one on an inactive object, never fires.
//
// Before it fires, every Lua text of `condition` must be true (a missing condition is true).
// Firing: the quest `questName` (when not blank) takes `questState`; the conversation
// `conversation` (when not blank) starts with the trigger's object as conversant and the user as
// actor; then `onFired` is raised.
//
// `condition` may be missing; `EnsureCondition` makes an empty one. Code that edits the list
// replaces `condition->luaConditions` as a whole or in place; the next firing reads it anew.
#pragma once

#include <memory>
#include <string>

#include "Platform/Core/Component.h"
#include "Platform/Dialogue/Condition.h"
#include "Platform/Dialogue/QuestState.h"
#include "Platform/Reflection/EventList.h"

namespace platform::dialogue {

enum class TriggerEvent { OnUse = 0, OnStart = 1, OnTriggerEnter = 2 };

class DialogueTrigger : public Behaviour {
    PLATFORM_OBJECT(DialogueTrigger, Behaviour)
public:
    TriggerEvent trigger = TriggerEvent::OnUse;
    std::shared_ptr<Condition> condition;
    std::string conversation;
    std::string questName;
    QuestState questState = QuestState::Active;
    EventList<> onFired;

    Condition* GetCondition() const { return condition.get(); }
    Condition& EnsureCondition();

    // Fires when enabled-and-active and the condition holds; true when it fired.
    bool Fire();
    bool FireWith(Transform* user);
    // The selector's use of this trigger's object (fires `OnUse` triggers only).
    void OnUse(Transform* user);
    // Times it fired (for tests and the runner's `expect field`).
    int FireCount() const { return fireCount_; }

protected:
    void Start() override;
    void OnTriggerEnter(Collider* other) override;

private:
    int fireCount_ = 0;
};

}  // namespace platform::dialogue
