/*
 * Turns a use, a component start or a tagged collider's entry into one firing. Each event method
 * compares its event with `trigger` and hands over to `FireWith`, which checks the component and
 * the condition, then sets the quest, starts the conversation and raises `onFired`. `Fire` skips
 * the event comparison but none of those checks.
 */
#include "Platform/Dialogue/DialogueTrigger.h"

#include "Platform/Core/SceneObject.h"
#include "Platform/Core/Transform.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Physics/Collider.h"

namespace platform::dialogue {

Condition& DialogueTrigger::EnsureCondition() {
    if (!condition) condition = std::make_shared<Condition>();
    return *condition;
}

bool DialogueTrigger::Fire() {
    return FireWith(nullptr);
}

bool DialogueTrigger::FireWith(Transform* user) {
    if (!isActiveAndEnabled() || isDestroying()) return false;
    DialogueSystem* ds = DialogueSystem::Instance();
    if (!ds) return false;
    // A copy: a listener may edit the condition while it is evaluated.
    std::shared_ptr<Condition> held = condition;
    if (!ds->IsTrue(held.get())) return false;
    // Counted before the actions, so a listener raised by them already sees this firing in
    // `FireCount`.
    ++fireCount_;
    if (!questName.empty()) ds->SetQuestState(questName, questState);
    // The quest is set first, so conversation listeners see its new state. The result is ignored:
    // a refused conversation still lets `onFired` run and the firing count as done.
    if (!conversation.empty()) ds->StartConversation(conversation, user, transform());
    onFired.Invoke();
    return true;
}

void DialogueTrigger::OnUse(Transform* user) {
    if (trigger == TriggerEvent::OnUse) FireWith(user);
}

void DialogueTrigger::Start() {
    if (trigger == TriggerEvent::OnStart) FireWith(nullptr);
}

void DialogueTrigger::OnTriggerEnter(Collider* other) {
    if (trigger != TriggerEvent::OnTriggerEnter || !other || !other->sceneObject()) return;
    if (!other->CompareTag("Player")) return;
    FireWith(other->transform());
}

void DialogueTrigger::Reflect(TypeBuilder<DialogueTrigger>& b) {
    SetEnumNames<TriggerEvent>({{"OnUse", 0}, {"OnStart", 1}, {"OnTriggerEnter", 2}});
    SetEnumNames<QuestState>({{"Unassigned", 0}, {"Active", 1}, {"Success", 2}, {"Failure", 3}});
    b.Field("trigger", &DialogueTrigger::trigger)
        .Field("condition", &DialogueTrigger::condition)
        .Field("conversation", &DialogueTrigger::conversation)
        .Field("questName", &DialogueTrigger::questName)
        .Field("questState", &DialogueTrigger::questState)
        .Field("onFired", &DialogueTrigger::onFired)
        .Method("Fire", &DialogueTrigger::Fire)
        .Property("FireCount", &DialogueTrigger::FireCount);
}

PLATFORM_REGISTER_TYPE(DialogueTrigger, "Dialogue.DialogueTrigger")
PLATFORM_REGISTER_TYPE(TriggerEvent, "Dialogue.TriggerEvent")
PLATFORM_REGISTER_TYPE(QuestState, "Dialogue.QuestState")

}  // namespace platform::dialogue
