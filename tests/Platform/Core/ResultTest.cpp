/*
 * Checks how a data error is turned into text and how a result carries either a value or such an
 * error. The error tests fill in a DataError, directly or through chained calls, and compare its
 * ToString output. The result tests build successes from plain values and failures from a
 * DataError. Reading the value of a failure ends the process, so that is checked with a death
 * test.
 */
#include "Platform/Core/Result.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DataErrorTest, TextLeavesOutWhatIsUnknown) {
    struct Case {
        DataError error;
        const char* text;
    };
    // A line or column of 0 stands for unknown and is left out of the text, as are an empty file
    // and path.
    auto make = [](std::string file, int line, int column, std::string path, std::vector<std::string> near) {
        DataError e("the value is not a number");
        e.file = std::move(file), e.line = line, e.column = column, e.path = std::move(path);
        e.suggestions = std::move(near);
        return e;
    };
    const Case cases[] = {
        {make("", 0, 0, "", {}), "the value is not a number"},
        {make("Game.scene.json", 0, 0, "", {}), "Game.scene.json: the value is not a number"},
        {make("Game.scene.json", 12, 0, "", {}), "Game.scene.json:12: the value is not a number"},
        {make("Game.scene.json", 12, 7, "objects/Player", {}),
         "Game.scene.json:12:7: objects/Player: the value is not a number"},
        {make("", 3, 4, "", {}), "line 3, column 4: the value is not a number"},
        {make("a.json", 1, 1, "", {"speed"}), "a.json:1:1: the value is not a number; did you mean 'speed'?"},
        {make("", 0, 0, "", {"a", "b", "c"}), "the value is not a number; did you mean 'a', 'b' or 'c'?"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error.ToString(), c.text);
}

TEST(DataErrorTest, ContextAddedOnTheWayOutKeepsWhatTheInnerReaderKnew) {
    // Each Under puts its part in front, as callers further out add theirs later: "fields", then
    // "components/Mover/fields".
    DataError e = DataError("unknown field 'sped'").At(4, 9).Under("fields").Under("components/Mover");
    // The first file and position win, so outer callers can add theirs without checking whether an
    // inner one already did.
    e.InFile("inner.json").InFile("outer.json").At(99, 99);
    EXPECT_EQ(e.ToString(), "inner.json:4:9: components/Mover/fields: unknown field 'sped'");
}

TEST(ResultTest, HoldsAValueOrAnError) {
    Result<int> good = 5;
    Result<int> bad = DataError("no");
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 5);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "no");
    EXPECT_EQ(bad.value_or(7), 7);
    Status done;
    Status failed = DataError("disk full");
    EXPECT_TRUE(done);
    EXPECT_EQ(failed.error().message, "disk full");
}

TEST(ResultDeathTest, ReadingTheValueOfAFailureEndsTheProcess) {
    Result<int> bad = DataError("broken");
    // The expected text is a regular expression, so the parentheses around the error message are
    // escaped.
    EXPECT_DEATH((void)bad.value(), "value of a failed result was read \\(broken\\)");
}

}  // namespace
}  // namespace platform
