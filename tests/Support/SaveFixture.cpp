/*
 * Builds a save room from JSON and gives tests a probe whose saved state and restores they can
 * inspect. A capture turns the probe's value into the form chosen by mode, and a restore reads it
 * back as text while noting the frame, position and WorldReady variable of that moment. The
 * fixture's other helpers read and write save.json directly, so a test can check or replace the
 * file between runs.
 */
#include "Support/SaveFixture.h"

#include "Platform/Core/Transform.h"
#include "Platform/Core/World.h"
#include "Platform/Dialogue/DialogueSystem.h"
#include "Platform/Files/Files.h"
#include "Platform/Json/Json.h"
#include "Platform/Time/Time.h"
#include "Scripts/SaveSystem/DialogueSystemWorldReadyGate.h"

using namespace platform;

namespace save_test {

Value SaveProbe::CaptureState() {
    switch (mode) {
        case Mode::Record:
            return RPG::SaveSystem::SaveStateRecord(State{value});
        case Mode::Text:
            return Value(value);
        case Mode::Nothing:
            return {};
    }
    return {};
}

// The observations are taken before any parsing, so a failed restore still counts in restores. In
// Record mode the state must arrive as JSON text: {"value": "x"} sets value to x, empty text
// succeeds and keeps the old value, and unparsable text returns false with value untouched.
bool SaveProbe::RestoreState(const Value& state) {
    ++restores;
    lastRestored = state.AsString();
    restoreFrame = Time::frameCount();
    positionAtRestore = transform()->position();
    worldReadyAtRestore = dialogue::DialogueManager::GetVariable("WorldReady").BoolOr(false);
    if (mode != Mode::Record) {
        value = lastRestored;
        return true;
    }
    if (lastRestored.empty()) return true;
    State s;
    if (!FromJson(lastRestored, s)) return false;
    value = s.value;
    return true;
}

void SaveProbe::State::Reflect(TypeBuilder<State>& b) {
    b.Field("value", &State::value);
}
void SaveProbe::Reflect(TypeBuilder<SaveProbe>& b) {
    b.Field("value", &SaveProbe::value)
        .Field("mode", &SaveProbe::mode)
        .Field("restores", &SaveProbe::restores);
}

// extraObjects is pasted straight after the crate's closing brace, so non-empty text must begin
// with a comma, as in , {"name": "Door"}.
std::string SaveFixture::RoomJson(bool autoLoad, const std::string& extraObjects) {
    return std::string(R"({"objects": [
        {"name": "Systems", "components": [
            {"type": "GameSaveManager", "fields": {"autoLoadOnStart": )") +
           (autoLoad ? "true" : "false") + R"(}},
            {"type": "DialogueSystemWorldReadyGate"},
            {"type": "SaveHotkeys"}]},
        {"name": "Player", "tag": "Player", "components": [
            {"type": "SaveID", "fields": {"id": "player"}},
            {"type": "Tests.Save.SaveProbe"}]},
        {"name": "Crate", "components": [
            {"type": "SaveID", "fields": {"id": "crate"}},
            {"type": "Tests.Save.SaveProbe"}]})" +
           extraObjects + "]}";
}

// A failed ASSERT_TRUE returns from this helper only; the calling test body carries on.
void SaveFixture::MakeRoom(bool autoLoad, const std::string& extraObjects) {
    SceneJson("SaveRoom", RoomJson(autoLoad, extraObjects));
    ASSERT_TRUE(testing_support::LoadFirstScene("SaveRoom"));
}

SaveProbe* SaveFixture::Probe(const std::string& path) {
    SceneObject* o = world().FindByPath(path);
    return o ? o->GetComponent<SaveProbe>() : nullptr;
}

// A save that can't be read and an empty one both give "".
std::string SaveFixture::SaveText() {
    return Files::ReadText("save.json").value_or("");
}

void SaveFixture::WriteSave(const std::string& text) {
    ASSERT_EQ(FileErrorOf(Files::WriteText("save.json", text)), FileError::None);
}

bool SaveFixture::GateOpen() {
    DialogueSystemWorldReadyGate* gate = DialogueSystemWorldReadyGate::Instance();
    return gate && gate->IsWorldReady();
}

}  // namespace save_test

PLATFORM_REGISTER_TYPE(save_test::SaveProbe::State, "Tests.Save.SaveProbe.State")
PLATFORM_REGISTER_TYPE(save_test::SaveProbe, "Tests.Save.SaveProbe")
