/*
 * Keeps one flag that goes from false to true when the task is performed and can be set either way
 * by a restore. Performing raises one event list and asks for a save; enabling and restoring raise
 * the other when the flag is set.
 */
#include "Scripts/SaveSystem/SaveableQuestStep.h"

#include "Scripts/GameSaveManager/GameSaveManager.h"

using namespace platform;
using RPG::SaveSystem::StateText;

void SaveableQuestStep::OnEnable() {
    if (applyOnEnable && taskPerformed) Apply();
}

void SaveableQuestStep::MarkTaskPerformed() {
    if (taskPerformed) return;
    // Set before the listeners run, so a listener that calls this method again returns at the
    // check above.
    taskPerformed = true;
    onPerformNow.Invoke();
    // Saving comes after the listeners, so changes they make at once are in place when the save is
    // requested.
    if (GameSaveManager* manager = GameSaveManager::Instance()) manager->SaveGame();
}

Value SaveableQuestStep::CaptureState() {
    return RPG::SaveSystem::SaveStateRecord(SaveState{taskPerformed});
}

bool SaveableQuestStep::RestoreState(const Value& state) {
    if (state.IsNone()) return true;
    std::string text = state.kind() == Value::Kind::String ? state.AsString() : StateText(state).value_or({});
    if (text.empty()) return true;
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() > 1 && text.front() == '"' && text.back() == '"') {
        StringBox box;
        // Placing the quoted text as the value of a small object lets the JSON reader undo the
        // escapes. If that fails or yields nothing, the text stays as it was.
        if (FromJson("{\"value\":" + text + "}", box) && !box.value.empty()) text = box.value;
    }
    SaveState s;
    if (!FromJson(text, s)) return true;
    // A saved false also overwrites a true flag, and then raises no event.
    taskPerformed = s.taskPerformed;
    if (applyOnRestore && taskPerformed) Apply();
    return true;
}

void SaveableQuestStep::SaveState::Reflect(TypeBuilder<SaveState>& b) {
    b.Serializable().Field("taskPerformed", &SaveState::taskPerformed);
}

void SaveableQuestStep::StringBox::Reflect(TypeBuilder<StringBox>& b) {
    b.Serializable().Field("value", &StringBox::value);
}

void SaveableQuestStep::Reflect(TypeBuilder<SaveableQuestStep>& b) {
    using T = SaveableQuestStep;
    b.Field("saveID", &T::saveID)
        .PrivateField("taskPerformed", &T::taskPerformed)
        .Field("applyOnEnable", &T::applyOnEnable)
        .Field("applyOnRestore", &T::applyOnRestore)
        .Field("onAlreadyPerformed", &T::onAlreadyPerformed)
        .Field("onPerformNow", &T::onPerformNow)
        .Property("TaskPerformed", &T::TaskPerformed)
        .Method("MarkTaskPerformed", &T::MarkTaskPerformed)
        .PrivateMethod("Apply", &T::Apply);
}

PLATFORM_REGISTER_TYPE(SaveableQuestStep::SaveState, "SaveableQuestStep.SaveState")
PLATFORM_REGISTER_TYPE(SaveableQuestStep::StringBox, "SaveableQuestStep.StringBox")
PLATFORM_REGISTER_TYPE(SaveableQuestStep, "SaveableQuestStep")
