/*
 * Turns the object's own active flag into a record and back, and passes disable requests on to the
 * save manager. A restore decodes whichever form it is given into a `State` before it touches the
 * object, so text that is refused changes nothing.
 */
#include "Scripts/SaveSystem/SaveableActiveState.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/World.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/SaveSystem/SaveID.h"

using namespace platform;
using RPG::SaveSystem::SaveID;
using RPG::SaveSystem::StateText;

Value SaveableActiveState::CaptureState() {
    if (!saveActiveState) return {};
    return RPG::SaveSystem::SaveStateRecord(State{sceneObject()->activeSelf()});
}

bool SaveableActiveState::RestoreState(const Value& state) {
    if (state.IsNone()) return true;
    State s;
    if (state.kind() == Value::Kind::Record && state.AsRecord().type == TypeOf<State>() &&
        state.AsRecord().data) {
        s = *static_cast<const State*>(state.AsRecord().data.get());
    } else {
        // A record of another type is turned into text and read from that. If `StateText` gives
        // nothing, the empty text ends the restore as a success with no change.
        const std::string text =
            state.kind() == Value::Kind::String ? state.AsString() : StateText(state).value_or({});
        if (text.empty()) return true;
        if (!FromJson(text, s)) return false;
    }
    sceneObject()->SetActive(s.activeSelf);
    return true;
}

void SaveableActiveState::MarkDisabledForNextLoad() {
    SaveID* sid = GetComponent<SaveID>();
    if (!sid) {
        Log::Warning("[SaveableActiveState] Missing SaveID on '{0}'. Cannot mark disabled.",
                     sceneObject()->name());
        return;
    }
    GameSaveManager* manager = GameSaveManager::Instance();
    if (!manager) {
        Log::Warning("[SaveableActiveState] GameSaveManager.Instance is null.");
        return;
    }
    // The runtime type goes along with the id because one `SaveID` serves all the saveable
    // components on its object.
    manager->MarkObjectDisabledForNextLoad(sid, GetType());
}

void SaveableActiveState::State::Reflect(TypeBuilder<State>& b) {
    b.Serializable().Field("activeSelf", &State::activeSelf);
}

void SaveableActiveState::Reflect(TypeBuilder<SaveableActiveState>& b) {
    b.Field("saveActiveState", &SaveableActiveState::saveActiveState)
        .Method("MarkDisabledForNextLoad", &SaveableActiveState::MarkDisabledForNextLoad);
}

PLATFORM_REGISTER_TYPE(SaveableActiveState::State, "SaveableActiveState.State")
PLATFORM_REGISTER_TYPE(SaveableActiveState, "SaveableActiveState")
