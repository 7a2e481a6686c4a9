// The saveable weapon-manager state: the record, and the restore's timeline: the game-time delay,
// the two real-time waits for holsters that arrive late, a manager destroyed while it waits, and
// the warnings.
#include <gtest/gtest.h>

#include "Platform/Brakken/WeaponManager.h"
#include "Scripts/GameSaveManager/GameSaveManager.h"
#include "Scripts/SaveSystem/InventorySystem/SaveableWeaponManagerState.h"
#include "Support/TestWorld.h"

using namespace platform;
using platform::brakken::WeaponManager;

namespace {

// A player with holsters "Back" (a sword) and "Hip" (a dagger) and, unless `late`, one empty "Belt".
const char* kArmory = R"({"objects": [{"name": "Player", "components": [
    {"type": "SaveID", "fields": {"id": "player"}},
    {"type": "SaveableWeaponManagerState"}],
  "children": [
    {"name": "Rig", "components": [{"type": "Brakken.WeaponManager", "fields": {
        "weaponHand": {"ref": "Player/Rig/Hand"},
        "holsters": [
            {"id": {"name": "Back"}, "weapon": {"ref": "Player/Rig/Sword", "component": "Brakken.Weapon"}},
            {"id": {"name": "Hip"}, "weapon": {"ref": "Player/Rig/Dagger", "component": "Brakken.Weapon"}},
            {"id": {"name": "Belt"}}]}}],
     "children": [
        {"name": "Hand"},
        {"name": "Sword", "components": [{"type": "Brakken.Weapon", "fields": {"weaponType": {"name": "Sword"}}}]},
        {"name": "Dagger", "components": [{"type": "Brakken.Weapon", "fields": {"weaponType": {"name": "Knife"}}}]}]}]}]})";

// Follows a SaveableWeaponManagerState from capture to restore on a player whose WeaponManager
// sits on a child object. A restore first waits a delay in game time, then waits in real time for
// a usable holster, and finally makes the recorded holster active and draws its weapon. Seconds
// and RealSeconds step through those phases, and the log shows whether the restore gave up with a
// warning or ended silently. Both pointers belong to the loaded scene and must be fetched again
// after each load.
class SaveableWeaponManagerStateTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        SceneJson("Armory", kArmory);
        MakeArmory();
    }
    // Loads the armory afresh (the scene replaces the one before).
    void MakeArmory() {
        ASSERT_TRUE(testing_support::LoadFirstScene("Armory"));
        saveable = world().FindFirstObjectByType<SaveableWeaponManagerState>();
        wm = world().FindFirstObjectByType<WeaponManager>();
        Frames(1);
    }
    // What the manager gives once the dagger is drawn from "Hip". The same text is the expected
    // capture in one test and the restore's input in others, so both directions are held to one
    // format.
    static std::string HipRecord() {
        return R"({"activeHolsterIdName":"Hip","weaponTypeName":"Knife","weaponObjectName":"Dagger","combatMode":true,"aim":false,"weaponAction":1})";
    }
    std::string HeldName() const { return wm->CurrentWeapon() ? wm->CurrentWeapon()->name() : ""; }

    SaveableWeaponManagerState* saveable = nullptr;
    WeaponManager* wm = nullptr;
};

TEST_F(SaveableWeaponManagerStateTest, RecordsTheManagerExactly) {
    // Nothing is drawn yet: the first holster is active, but both weapon names stay empty.
    EXPECT_EQ(
        GameSaveManager::SerializeState(saveable->CaptureState()),
        R"({"activeHolsterIdName":"Back","weaponTypeName":"","weaponObjectName":"","combatMode":false,"aim":false,"weaponAction":0})");
    // Index 1 is "Hip". Drawing its weapon also sets combatMode and makes weaponAction 1; the type
    // name "Knife" and the object name "Dagger" are recorded separately.
    wm->SetActiveHolster(1);
    wm->DrawWeapon();
    EXPECT_EQ(GameSaveManager::SerializeState(saveable->CaptureState()), HipRecord());
    world().DestroyImmediate(wm);
    EXPECT_EQ(
        GameSaveManager::SerializeState(saveable->CaptureState()),
        R"({"activeHolsterIdName":"","weaponTypeName":"","weaponObjectName":"","combatMode":false,"aim":false,"weaponAction":0})")
        << "without a manager the defaults are written";
}

TEST_F(SaveableWeaponManagerStateTest, RestoreWaitsTheDelayInGameTimeThenDraws) {
    // True means that the record was accepted; the holster changes later.
    ASSERT_TRUE(saveable->RestoreState(Value(HipRecord())));
    world().SetTimeScale(0.0f);
    Frames(100);  // paused: the delay does not run
    EXPECT_EQ(wm->ActiveHolsterIndex(), 0);
    world().SetTimeScale(1.0f);
    // The delay ends between 0.33 and 0.36 s of game time, so the first check falls just before it
    // and the second just after.
    Seconds(0.33);
    EXPECT_EQ(wm->ActiveHolsterIndex(), 0);
    Seconds(0.03);
    EXPECT_EQ(wm->ActiveHolsterIndex(), 1);
    EXPECT_EQ(HeldName(), "Dagger");
    EXPECT_FALSE(wm->Aim()) << "only the holster comes back";

    // A zero delay with a ready manager restores within the call.
    wm->SetActiveHolster(0);
    saveable->restoreDelaySeconds = 0;
    // The holster name alone is enough; the record's other keys may be missing.
    saveable->RestoreState(Value(R"({"activeHolsterIdName":"Back"})"));
    EXPECT_EQ(HeldName(), "Sword");
}

TEST_F(SaveableWeaponManagerStateTest, HolstersThatArriveLateAreWaitedFor) {
    // A copy, so that the same holsters can be handed back after the list is cleared.
    auto holsters = wm->holsters;
    wm->holsters.clear();  // the inventory has not given the weapons back yet
    saveable->RestoreState(Value(HipRecord()));
    // Lets the game-time delay pass, then spends one second of real time inside the holster wait.
    Seconds(0.35);
    RealSeconds(1.0);
    EXPECT_EQ(HeldName(), "");
    wm->holsters = holsters;
    // Two frames are enough once the holsters are back: the wait keeps looking instead of running
    // its full length.
    Frames(2);
    EXPECT_EQ(HeldName(), "Dagger");
    EXPECT_FALSE(log().Contains(LogLevel::Warning, "[SaveableWeaponManagerState]"));
}

TEST_F(SaveableWeaponManagerStateTest, AManagerWithoutHolstersWarnsAfterBothWaits) {
    wm->useHolsters = false;
    wm->holsters[0].reset();  // no active holster any more
    saveable->RestoreState(Value(HipRecord()));
    Seconds(0.35);
    // Counted from the end of the delay, the warning is absent at 5.9 s and present at 6.1 s, so
    // the two real-time waits together last about 6 s.
    RealSeconds(5.9);
    EXPECT_FALSE(log().Contains("ActiveHolster is still null"));
    RealSeconds(0.2);
    EXPECT_TRUE(
        log().Contains("[SaveableWeaponManagerState] ActiveHolster is still null. Skipping weapon restore."));
}

TEST_F(SaveableWeaponManagerStateTest, AManagerDestroyedWhileWaitingEndsTheRestoreQuietly) {
    // The delay is about 0.35 s, so 0.1 falls inside it and 0.5 in the wait that follows.
    for (double at : {0.1, 0.5}) {  // during the delay, then during the holster wait
        MakeArmory();
        // The round before destroyed its manager, so this makes sure that both pointers come from
        // the newly loaded scene.
        ASSERT_EQ(saveable->GetComponentInChildren<WeaponManager>(), wm) << "a fresh player";
        wm->holsters.clear();
        saveable->RestoreState(Value(HipRecord()));
        Seconds(at);
        world().DestroyImmediate(wm);
        // Longer than what is left of the delay plus both waits (at most about 0.25 + 6 s), so a
        // restore still running would have warned by now.
        RealSeconds(7.0);
        EXPECT_FALSE(log().Contains(LogLevel::Warning, "[SaveableWeaponManagerState]")) << at;
    }
    // The same restore with the manager left alone runs to its warning.
    MakeArmory();
    wm->holsters.clear();
    saveable->RestoreState(Value(HipRecord()));
    Seconds(0.5);
    // The counterpart to the loop: the same 7 s do bring the warning when the manager survives, so
    // the silence above comes from its destruction and not from too short a wait.
    RealSeconds(7.0);
    EXPECT_TRUE(log().Contains("ActiveHolster is still null"));
}

TEST_F(SaveableWeaponManagerStateTest, NamesThatMatchNothingOrHolstersWithoutAWeapon) {
    struct Case {
        const char* text;
        // For a silent row the whole log must stay empty, not merely free of this component's
        // warnings.
        const char* warning;  // nullptr: silent
    } cases[] = {
        {R"({"activeHolsterIdName":"Boot"})", nullptr},
        {R"({"activeHolsterIdName":""})", nullptr},
        {R"({"activeHolsterIdName":"back"})", nullptr},  // names match exactly
        {R"({"activeHolsterIdName":"Belt"})",
         "[SaveableWeaponManagerState] Holster 'Belt' has no weapon yet. Restore will be skipped this "
         "frame."},
    };
    saveable->restoreDelaySeconds = 0;
    for (const Case& k : cases) {
        // Cleared for each row so that a message from an earlier one cannot count for it.
        log().Clear();
        EXPECT_TRUE(saveable->RestoreState(Value(k.text)));
        Frames(2);
        EXPECT_EQ(HeldName(), "") << k.text;
        if (k.warning)
            EXPECT_TRUE(log().Contains(k.warning)) << k.text;
        else
            EXPECT_TRUE(log().entries().empty()) << k.text;
    }
    // "Belt" is the one name that matched, and it became the active holster although it had no
    // weapon to draw.
    EXPECT_EQ(wm->ActiveHolsterIndex(), 2);
    // A record cut off in the middle is refused, while an empty text means there is nothing to
    // restore and counts as success.
    EXPECT_FALSE(saveable->RestoreState(Value("{\"aim\":")));
    EXPECT_TRUE(saveable->RestoreState(Value("")));
}

}  // namespace
