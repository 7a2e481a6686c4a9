/*
 * Keeps a text list of active quests up to date. Enabling subscribes to the dialogue system's two
 * events and both handlers lead to `UpdateTracker`, which rebuilds the whole list; disabling
 * unsubscribes.
 */
#include "Platform/Dialogue/Veltrane.h"

#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/UI/Text.h"

namespace platform::dialogue {

void Veltrane::UpdateTracker() {
    std::string text;
    // Without a dialogue system the text stays empty, which also clears an earlier list.
    if (DialogueSystem* ds = DialogueSystem::Instance()) {
        for (const auto& [quest, state] : ds->lua().Quests()) {
            if (state != QuestState::Active) continue;
            // The break goes before each title but the first, so the list has no trailing empty
            // line.
            if (!text.empty()) text += '\n';
            text += ds->QuestTitle(quest);
        }
    }
    tracked_ = std::move(text);
    if (Text* t = trackerText.get()) t->SetText(tracked_);
}

void Veltrane::OnEnable() {
    if (DialogueSystem* ds = DialogueSystem::Instance()) {
        questToken_ = ds->QuestStateChanged.Add(this, &Veltrane::OnQuestStateChanged);
        replacedToken_ = ds->StateReplaced.Add(this, &Veltrane::OnStateReplaced);
    }
    // Changes made while disabled were not heard, so the list is rebuilt at once.
    UpdateTracker();
}

void Veltrane::OnDisable() {
    if (DialogueSystem* ds = DialogueSystem::Instance()) {
        ds->QuestStateChanged.Remove(questToken_);
        ds->StateReplaced.Remove(replacedToken_);
    }
    questToken_ = replacedToken_ = 0;
}

void Veltrane::OnQuestStateChanged(std::string, QuestState) {
    UpdateTracker();
}
void Veltrane::OnStateReplaced() {
    UpdateTracker();
}

void Veltrane::Reflect(TypeBuilder<Veltrane>& b) {
    b.Field("trackerText", &Veltrane::trackerText)
        .Method("UpdateTracker", &Veltrane::UpdateTracker)
        .Property("TrackedText", &Veltrane::TrackedText);
}

PLATFORM_REGISTER_TYPE(Veltrane, "Dialogue.Veltrane")

}  // namespace platform::dialogue
