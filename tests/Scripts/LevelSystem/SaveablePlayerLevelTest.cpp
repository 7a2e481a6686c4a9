// The saveable player level: its record, the clamped level and the raw experience on restore.
#include <gtest/gtest.h>

#include "Platform/Core/World.h"
#include "Scripts/LevelSystem/PlayerLevelSystem.h"
#include "Scripts/LevelSystem/SaveablePlayerLevel.h"
#include "Support/TestWorld.h"

using namespace platform;

namespace {

class SaveablePlayerLevelTest : public testing_support::TestWorld {};

TEST_F(SaveablePlayerLevelTest, RecordsLevelAndExperienceAndRestoresThemWithoutALevelUp) {
    SceneObject* p = Spawn<PlayerLevelSystem, SaveablePlayerLevel>("Player");
    auto* ls = p->GetComponent<PlayerLevelSystem>();
    auto* saveable = p->GetComponent<SaveablePlayerLevel>();
    int raised = 0;
    ls->onLevelUp.AddListener([&] { ++raised; });
    Frames(1);
    // 130 passes the first threshold of 100, which leaves level 2 with 30 experience and a
    // threshold of 125.
    ls->AddXP(130);
    ASSERT_EQ(raised, 1);
    EXPECT_EQ(RPG::SaveSystem::StateText(saveable->CaptureState()).value_or({}),
              R"({"level":2,"xp":30,"xpToNext":125})");

    struct Case {
        const char* text;
        int level, xp, xpToNext;
    };
    // Missing numbers restore as 0 and the level is clamped to 1 to 100. Experience is kept as
    // saved, even 500 against a threshold of 100.
    const Case cases[] = {
        {R"({"level":0,"xp":5,"xpToNext":9})", 1, 5, 9},
        {R"({"level":-4})", 1, 0, 0},
        {R"({"level":1000,"xp":1,"xpToNext":2})", 100, 1, 2},
        {R"({"level":3,"xp":500,"xpToNext":100})", 3, 500, 100},
    };
    log().Clear();
    for (const Case& c : cases) {
        ASSERT_TRUE(saveable->RestoreState(Value(c.text))) << c.text;
        EXPECT_EQ(ls->Level(), c.level) << c.text;
        EXPECT_EQ(ls->CurrentXP(), c.xp) << c.text;
        EXPECT_EQ(ls->XPToNextLevel(), c.xpToNext) << c.text;
    }
    // Still the one event from before the restores, because restoring raises none.
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(log().Contains("Level UP"));
    // The held-back experience levels up at the next gain.
    ls->AddXP(1);
    // 501 pays 100, 125 and 157 for levels 4, 5 and 6, leaving 119, which is short of the next
    // 197.
    EXPECT_EQ(ls->Level(), 6);

    // Unreadable text changes nothing; empty text restores nothing.
    EXPECT_FALSE(saveable->RestoreState(Value(R"({"level":"two"})")));
    EXPECT_FALSE(saveable->RestoreState(Value("{")));
    EXPECT_TRUE(saveable->RestoreState(Value("")));
    EXPECT_EQ(ls->Level(), 6);
}

TEST_F(SaveablePlayerLevelTest, WithoutALevelSystemItSavesNothingAndRestoresNothing) {
    SceneObject* p = Spawn<SaveablePlayerLevel>("Player");
    auto* saveable = p->GetComponent<SaveablePlayerLevel>();
    EXPECT_TRUE(saveable->CaptureState().IsNone());
    // Restoring with no level system counts as success, so a true result does not prove that a
    // level was set.
    EXPECT_TRUE(saveable->RestoreState(Value(R"({"level":3})")));
}

}  // namespace
