// Saveable object state: the exact records, restores by index with lists of other lengths, the
// component kinds each saveable handles, texts that do not parse, and disable marks through the
// save manager.
#include <gtest/gtest.h>

#include "Platform/Files/Files.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Rendering/Renderer.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/SaveSystem/SaveID.h"
#include "Scripts/SaveSystem/SaveableActiveState.h"
#include "Scripts/SaveSystem/SaveableComponentEnabled.h"
#include "Scripts/SaveSystem/SaveablePropertyBag.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

// Tests three saveable components by comparing the exact JSON they capture and by handing texts to
// their restore, then sends disable marks through the save manager and its file. The active-state
// component handles its object's own flag; the other two go through a tracked list and match saved
// values to entries by position. Lever fills the shared box, mesh and body pointers, so a test has
// to call it before it uses them.
class SaveableObjectStateTest : public testing_support::TestWorld {
protected:
    // Uses the save manager's own conversion, so the expected texts are what a save would hold; an
    // empty state becomes empty text.
    static std::string Text(const Value& v) { return GameSaveManager::SerializeState(v); }
    // The type name and current flag start blank; the component fills them in itself, and the
    // tests read them back after a restore.
    static SaveableComponentEnabled::Entry Track(Component* c) { return {c, "", false}; }
    static SaveablePropertyBag::Entry Prop(SaveablePropertyBag::PropertyType t, Component* c) {
        return {t, c, "", ""};
    }

    SceneObject* Lever() {
        SceneObject* o = world().CreateObject("Lever");
        box = o->AddComponent<BoxCollider>();
        mesh = o->AddComponent<MeshRenderer>();
        body = o->AddComponent<Rigidbody>();
        return o;
    }
    BoxCollider* box = nullptr;
    MeshRenderer* mesh = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(SaveableObjectStateTest, ActiveStateRecordsAndRestores) {
    SceneObject* door = world().CreateObject("Door");
    auto* s = door->AddComponent<SaveableActiveState>();
    EXPECT_EQ(Text(s->CaptureState()), "") << "nothing saved while saveActiveState is clear";
    s->saveActiveState = true;
    EXPECT_EQ(Text(s->CaptureState()), R"({"activeSelf":true})");
    SceneObject* parent = world().CreateObject("Hall");
    door->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    EXPECT_EQ(Text(s->CaptureState()), R"({"activeSelf":true})") << "its own flag, not the parents'";
    parent->SetActive(true);

    // A restore applies whatever record it gets, whatever saveActiveState says.
    s->saveActiveState = false;
    // The state arrives as text here and as a typed record two lines down; both forms must be
    // accepted.
    EXPECT_TRUE(s->RestoreState(Value(R"({"activeSelf":false})")));
    EXPECT_FALSE(door->activeSelf());
    EXPECT_TRUE(s->RestoreState(RPG::SaveSystem::SaveStateRecord(SaveableActiveState::State{true})));
    EXPECT_TRUE(door->activeSelf());
    // Empty text and an empty value both count as success with nothing to restore, so the door
    // keeps its state.
    EXPECT_TRUE(s->RestoreState(Value("")));
    EXPECT_TRUE(s->RestoreState(Value()));
    EXPECT_TRUE(door->activeSelf());
    // The door is active before each bad text, so reading any of them as false would show.
    for (const char* bad : {"not json", "[true]", R"({"activeSelf":"no"})"}) {
        EXPECT_FALSE(s->RestoreState(Value(bad))) << bad;
        EXPECT_TRUE(door->activeSelf()) << bad;
    }
}

TEST_F(SaveableObjectStateTest, ComponentEnabledByIndexAndByKind) {
    SceneObject* lever = Lever();
    auto* s = world().CreateObject("Switch")->AddComponent<SaveableComponentEnabled>();
    auto* gone = world().CreateObject("Gone")->AddComponent<BoxCollider>();
    s->tracked = {Track(box),     Track(mesh), Track(body),
                  Track(nullptr), Track(gone), Track(lever->transform())};
    // Destroyed after it was put on the list, so the entry once pointed to a real component. From
    // here on it must behave like the null entry.
    world().DestroyImmediate(gone);
    mesh->SetEnabled(false);
    // By position: the box is on and the mesh was just switched off. The rigid body, the null
    // entry, the destroyed collider and the transform have no switch to read and are recorded as
    // false.
    EXPECT_EQ(Text(s->CaptureState()), R"({"enabled":[true,false,false,false,false,false]})");

    // Restore: the rigid body and the transform have no switch and are never changed.
    EXPECT_TRUE(s->RestoreState(Value(R"({"enabled":[false,true,true,true,true,true]})")));
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(mesh->enabled());
    EXPECT_EQ(s->tracked[0].type, "BoxCollider");
    EXPECT_EQ(s->tracked[2].type, "Rigidbody");
    EXPECT_EQ(s->tracked[3].type, "None");
    EXPECT_EQ(s->tracked[4].type, "None");
    // The entry's own copy follows the restored value, from false at the capture to true.
    EXPECT_TRUE(s->tracked[1].current);

    // Lists of other lengths: the common leading part only.
    struct Case {
        const char* text;
        bool box, mesh;
    } cases[] = {
        {R"({"enabled":[true]})", true, true},  // shorter: the mesh keeps its flag
        {R"({"enabled":[false,false,true,true,true,true,true,true]})", false, false},  // longer
        {R"({"enabled":[]})", false, false},
        {R"({})", false, false},
    };
    // The rows build on each other. The first finds the box off and the mesh on, and sets only the
    // box. The second turns both off, and the last two have no values to apply, so both stay off.
    for (const Case& k : cases) {
        EXPECT_TRUE(s->RestoreState(Value(k.text))) << k.text;
        EXPECT_EQ(box->enabled(), k.box) << k.text;
        EXPECT_EQ(mesh->enabled(), k.mesh) << k.text;
    }
    // A number is not taken as a boolean, and one bad element fails the whole restore.
    EXPECT_FALSE(s->RestoreState(Value(R"({"enabled":[1]})")));
    EXPECT_FALSE(s->RestoreState(Value("{")));
    EXPECT_FALSE(box->enabled()) << "a text that does not parse changes nothing";
}

TEST_F(SaveableObjectStateTest, PropertyBagTextsKindsAndLetterCase) {
    using T = SaveablePropertyBag::PropertyType;
    Lever();
    SceneObject* other = world().CreateObject("Other");
    auto* behaviour = other->AddComponent<SaveableActiveState>();
    auto* s = world().CreateObject("Bag")->AddComponent<SaveablePropertyBag>();
    // The list mixes matching pairs with targets that do not fit: a collider, a gravity entry
    // aimed at a renderer, a kind outside the enum and a null target.
    s->tracked = {Prop(T::ComponentEnabled, mesh),    Prop(T::ComponentEnabled, behaviour),
                  Prop(T::ComponentEnabled, box),     Prop(T::RigidbodyUseGravity, body),
                  Prop(T::RigidbodyUseGravity, mesh), Prop(static_cast<T>(7), mesh),
                  Prop(T::ComponentEnabled, nullptr)};
    // Only the renderer, the behaviour and the rigid body can be read, and each gives true. The
    // other four give "false", the box too although it is enabled.
    EXPECT_EQ(Text(s->CaptureState()), R"({"values":["true","true","false","true","false","false","false"]})")
        << "a collider is not a component-enabled target";

    // Only the word "true" counts as true, in any letter case, so "TRUE" switches on while "1" and
    // "False" switch off.
    EXPECT_TRUE(s->RestoreState(Value(R"({"values":["1","TRUE","true","False","true","true","true"]})")));
    EXPECT_FALSE(mesh->enabled()) << "\"1\" is false";
    EXPECT_TRUE(behaviour->enabled());
    EXPECT_TRUE(box->enabled()) << "a collider is never written";
    EXPECT_FALSE(body->useGravity());
    // The saved value for this entry was "true", but gravity does not fit a renderer, so its text
    // stays "false".
    EXPECT_EQ(s->tracked[4].current, "false");
    EXPECT_EQ(s->tracked[3].targetType, "Rigidbody");
    EXPECT_EQ(s->tracked[6].targetType, "None");

    EXPECT_TRUE(s->RestoreState(Value(R"({"values":["tRuE"]})")));
    EXPECT_TRUE(mesh->enabled());
    EXPECT_FALSE(body->useGravity()) << "beyond the saved list: left alone";
    // The values must be strings; a bare JSON true fails the restore and leaves the mesh as it
    // was.
    EXPECT_FALSE(s->RestoreState(Value(R"({"values":[true]})")));
    EXPECT_TRUE(mesh->enabled());
}

TEST_F(SaveableObjectStateTest, DisableMarksGoThroughTheSaveManager) {
    // Automatic loading is off, so only the LoadGame calls below can change the gate. The shed has
    // no SaveID, which is the case tested first.
    SceneJson("Keep", R"({"objects": [
        {"name": "Systems", "components": [{"type": "GameSaveManager", "fields": {"autoLoadOnStart": false}}]},
        {"name": "Gate", "components": [{"type": "SaveID", "fields": {"id": "gate"}}, {"type": "SaveableActiveState"}]},
        {"name": "Shed", "components": [{"type": "SaveableActiveState"}]}]})");
    ASSERT_TRUE(testing_support::LoadFirstScene("Keep"));
    Frames(1);
    SceneObject* gate = world().FindByPath("Gate");
    auto* shed = world().FindByPath("Shed")->GetComponent<SaveableActiveState>();
    shed->MarkDisabledForNextLoad();
    EXPECT_TRUE(log().Contains("[SaveableActiveState] Missing SaveID on 'Shed'. Cannot mark disabled."));
    EXPECT_FALSE(Files::Exists("save.json")) << "nothing saved";

    gate->GetComponent<SaveableActiveState>()->MarkDisabledForNextLoad();
    EXPECT_TRUE(gate->activeSelf()) << "the mark does not switch the object off itself";
    GameSaveManager::Instance()->LoadGame();
    // The load does not have to finish within the call, so half a second of frames passes before
    // the gate is checked.
    Seconds(0.5);
    EXPECT_FALSE(gate->activeSelf()) << "the next load does";

    // An ordinary save afterwards captures the component afresh: the mark is gone.
    gate->SetActive(true);
    // This save records the gate as active and replaces the marked state in the file, so the load
    // after it has nothing left that would switch the gate off.
    GameSaveManager::Instance()->SaveGame();
    GameSaveManager::Instance()->LoadGame();
    Seconds(0.5);
    EXPECT_TRUE(gate->activeSelf());

    // The gate has a SaveID, so the missing manager is the only reason left for the mark to be
    // refused. The call must log that and return.
    world().DestroyImmediate(world().FindByPath("Systems"));
    gate->GetComponent<SaveableActiveState>()->MarkDisabledForNextLoad();
    EXPECT_TRUE(log().Contains("[SaveableActiveState] GameSaveManager.Instance is null."));
}

}  // namespace
