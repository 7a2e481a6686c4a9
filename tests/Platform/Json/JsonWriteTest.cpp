// The record writer: field order, both layouts byte for byte, number and string texts, and the
// writes that must fail.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "JsonRecords.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Transform.h"
#include "Platform/Json/Json.h"

using namespace platform;
using namespace json_test;

// Angry comes out as its number 2, not its name. The quaternion is built w first, as 1, 0, 0, 0,
// but its text lists x, y, z and then w, so the 1 stands last. Empty lists are written as [],
// unlike the null shared record.
TEST(JsonWrite, CompactLayoutFollowsDeclarationOrderAndLeavesOutWhatHasNoForm) {
    Everything e;
    Result<std::string> r = Json::ToJson(e);
    ASSERT_TRUE(r.ok()) << r.error().ToString();
    // Base fields first; the private field, the static field and the ref are not written; the null
    // shared record is left out rather than written as null.
    EXPECT_EQ(r.value_or({}),
              R"({"version":1,"flag":true,"count":-3,"ratio":0.1,"precise":0.1,"name":"a\"b","mood":2,)"
              R"("pos":{"x":1,"y":2.5,"z":-0},"rot":{"x":0,"y":0,"z":0,"w":1},"inner":{"a":1,"s":"x"},)"
              R"("ints":[1,2],"inners":[],"names":[],"points":[]})");
}

// Every list holds an element and shared is set, so each kind of nesting shows its indent. The
// second Inner keeps its defaults and is still written in full: a value equal to its default is
// not left out. The text ends at the closing brace, with no newline.
TEST(JsonWrite, IndentedLayoutUsesFourSpacesPerLevel) {
    Everything e;
    e.inners = {Inner{2, ""}, Inner{}};
    e.shared = std::make_shared<Inner>(Inner{3, "y"});
    e.points = {Vector2(0.5f, -1)};
    e.names = {"n"};
    Result<std::string> r = Json::ToJson(e, true);
    ASSERT_TRUE(r.ok()) << r.error().ToString();
    EXPECT_EQ(r.value_or({}), R"({
    "version": 1,
    "flag": true,
    "count": -3,
    "ratio": 0.1,
    "precise": 0.1,
    "name": "a\"b",
    "mood": 2,
    "pos": {
        "x": 1,
        "y": 2.5,
        "z": -0
    },
    "rot": {
        "x": 0,
        "y": 0,
        "z": 0,
        "w": 1
    },
    "inner": {
        "a": 1,
        "s": "x"
    },
    "ints": [
        1,
        2
    ],
    "inners": [
        {
            "a": 2,
            "s": ""
        },
        {
            "a": 1,
            "s": "x"
        }
    ],
    "names": [
        "n"
    ],
    "points": [
        {
            "x": 0.5,
            "y": -1
        }
    ],
    "shared": {
        "a": 3,
        "s": "y"
    }
})");
}

TEST(JsonWrite, FloatsAndDoublesAreTheShortestTextThatReadsBack) {
    struct Case {
        float f;
        const char* text;
    };
    // The shortest text is often not the literal: 0.333333343f needs only 0.33333334 to read back
    // as the same float. Exponents carry a sign and at least two digits, so 1e-7f gives 1e-07, and
    // whole values get no decimal point.
    const Case floats[] = {
        {0.1f, "0.1"},
        {1e-7f, "1e-07"},
        {1.0f, "1"},
        {-0.0f, "-0"},
        {0.3f, "0.3"},
        {123456.79f, "123456.79"},
        {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {-2.5f, "-2.5"},
        {1e20f, "1e+20"},
        {0.333333343f, "0.33333334"},
    };
    for (const Case& c : floats) {
        FloatBox box;
        box.v = c.f;
        Result<std::string> r = Json::ToJson(box);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value_or({}), std::string(R"({"v":)") + c.text + "}") << c.text;
        FloatBox back;
        // Starts at a value none of the cases uses, so a read that left v alone would be caught.
        back.v = 42.0f;
        ASSERT_EQ(JsonErrorOf(Json::FromJson(r.value_or({}), back)), JsonError::None) << c.text;
        // Compares bits because == treats -0.0f and 0.0f as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(back.v), std::bit_cast<uint32_t>(c.f)) << c.text;
    }

    struct DCase {
        double d;
        const char* text;
    };
    // 0.1 + 0.2 is not the double nearest to 0.3, so it needs 17 digits; 5e-324 is the smallest
    // positive double.
    const DCase doubles[] = {
        {0.1, "0.1"}, {1e21, "1e+21"}, {5e-324, "5e-324"}, {-0.0, "-0"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const DCase& c : doubles) {
        DoubleBox box;
        box.v = c.d;
        Result<std::string> r = Json::ToJson(box);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value_or({}), std::string(R"({"v":)") + c.text + "}") << c.text;
        DoubleBox back;
        ASSERT_EQ(JsonErrorOf(Json::FromJson(r.value_or({}), back)), JsonError::None) << c.text;
        EXPECT_EQ(std::bit_cast<uint64_t>(back.v), std::bit_cast<uint64_t>(c.d)) << c.text;
    }
}

TEST(JsonWrite, StringsUseStandardEscapesAndRawUtf8) {
    struct Case {
        std::string value;
        std::string json;
    };
    // The explicit length 8 keeps the embedded NUL, which would otherwise end the string after
    // "nul". Literals are split after \x1f and \xA9 because a hex escape takes in the hex digits
    // that follow it, here 89abcdef. Counted from the start, the quote after 01234567 has index 8,
    // the first byte of the second step, while \x1f after 0123456 has index 7, the last byte of
    // the first.
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"quote\" backslash\\ slash/", R"("quote\" backslash\\ slash/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {R"({"level":3})", R"("{\"level\":3}")"},  // a record's JSON kept as text inside a string
        // Longer texts are scanned eight bytes at a time: escapes at and beside those steps.
        {"01234567\"89abcdef01234567\\", R"("01234567\"89abcdef01234567\\")"},
        {"\n0123456789abcdef0123456\t", R"("\n0123456789abcdef0123456\t")"},
        {"0123456\x1f"
         "89abcdef01234\x01",
         "\"0123456\\u001f89abcdef01234\\u0001\""},
        {"0123456789abcdef0123456789", R"("0123456789abcdef0123456789")"},
        {"0123456\xC3\xA9"
         "89abcdef\xE2\x82\xAC\"",
         "\"0123456\xC3\xA9"
         "89abcdef\xE2\x82\xAC\\\"\""},
    };
    for (const Case& c : cases) {
        // The bracket stands for text already in the buffer: AppendString must add after it and
        // not clear it.
        std::string appended = "[";
        ASSERT_TRUE(Json::AppendString(appended, c.value));
        EXPECT_EQ(appended, "[" + c.json);
        StringBox box;
        box.s = c.value;
        Result<std::string> r = Json::ToJson(box);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value_or({}), R"({"s":)" + c.json + "}");
        StringBox back;
        ASSERT_EQ(JsonErrorOf(Json::FromJson(r.value_or({}), back)), JsonError::None) << c.json;
        EXPECT_EQ(back.s, c.value);
    }
}

TEST(JsonWrite, FailsWithoutTextOnNonFiniteNumbersAndInvalidUtf8) {
    FloatBox nan;
    nan.v = std::numeric_limits<float>::quiet_NaN();
    FloatBox inf;
    inf.v = -std::numeric_limits<float>::infinity();
    DoubleBox dinf;
    dinf.v = std::numeric_limits<double>::infinity();
    StringBox bad;
    bad.s = "ok \xFF";
    StringBox badLate;  // ASCII for whole steps of eight bytes, then a cut sequence
    badLate.s = "0123456789abcdef\xC3";
    Everything nested;  // a non-finite number deep inside fails the whole record
    nested.inners = {Inner{}};
    // x is finite, so the failure comes from y, and the path has to name the list index as well as
    // the field: points[0].y.
    nested.points = {Vector2(1, std::numeric_limits<float>::quiet_NaN())};

    struct Case {
        Result<std::string> result;
        JsonError expected;
        const char* path;  // the field that failed
    };
    // The last two cases expect an empty path because no field is to blame: int is not a record
    // type, and a null pointer gives no record to write.
    const Case cases[] = {
        {Json::ToJson(nan), JsonError::NonFinite, "v"},
        {Json::ToJson(inf, true), JsonError::NonFinite, "v"},
        {Json::ToJson(dinf), JsonError::NonFinite, "v"},
        {Json::ToJson(bad), JsonError::InvalidUtf8, "s"},
        {Json::ToJson(badLate, true), JsonError::InvalidUtf8, "s"},
        {Json::ToJson(nested), JsonError::NonFinite, "points[0].y"},
        {Json::Write(TypeOf<int>(), &nan, false), JsonError::Unsupported, ""},
        {Json::Write(TypeOf<FloatBox>(), nullptr, false), JsonError::Unsupported, ""},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result);
        EXPECT_EQ(JsonErrorOf(c.result), c.expected);
        EXPECT_EQ(c.result.error().path, c.path);
    }
}

TEST(JsonWrite, NestingBeyondTheLimitFailsAndACycleDoesNotRecurseForever) {
    // Builds a list of the given number of nodes, the head included: chain(3) runs the loop twice.
    // Each node adds one nesting level, and the last one's null next is left out of the text, so
    // the depth equals the number of records.
    auto chain = [](int records) {
        auto head = std::make_shared<Node>();
        Node* tail = head.get();
        for (int i = 1; i < records; ++i) {
            tail->next = std::make_shared<Node>();
            tail = tail->next.get();
        }
        return head;
    };
    auto deepest = chain(Json::kMaxDepth);
    Result<std::string> ok = Json::ToJson(*deepest);
    ASSERT_TRUE(ok.ok());
    Node back;
    EXPECT_EQ(JsonErrorOf(Json::FromJson(ok.value_or({}), back)),
              JsonError::None);  // whatever is written reads back
    EXPECT_EQ(Json::ToJson(back).value_or({}), ok.value_or({}));

    EXPECT_EQ(JsonErrorOf(Json::ToJson(*chain(Json::kMaxDepth + 1))), JsonError::TooDeep);

    auto loop = std::make_shared<Node>();
    // The node now owns itself, so its text would never end; the depth limit is what stops the
    // writer.
    loop->next = loop;
    EXPECT_EQ(JsonErrorOf(Json::ToJson(*loop, true)), JsonError::TooDeep);
    // Breaks the cycle, without which the reference count would never reach zero and the node
    // would leak.
    loop->next.reset();
}

TEST(JsonWrite, FreeFunctionsAndEngineObjects) {
    Inner in;
    EXPECT_EQ(ToJson(in).value_or({}), R"({"a":1,"s":"x"})");
    EXPECT_EQ(JsonErrorOf(FromJson(R"({"a":4})", in)), JsonError::None);
    EXPECT_EQ(in.a, 4);

    // Components are written and read through the same registry (their own public fields).
    StatComponent c;
    EXPECT_EQ(Json::ToJson(c).value_or({}), R"({"speed":1.5,"label":"hero"})");
    EXPECT_EQ(JsonErrorOf(Json::FromJson(R"({"speed":2,"label":"x","unknown":[]})", c)), JsonError::None);
    EXPECT_EQ(c.speed, 2.0f);
    EXPECT_EQ(c.label, "x");
    // speed converts to 3 before label fails on a number, so the next check shows that the earlier
    // value is dropped as well and speed stays 2.
    EXPECT_EQ(JsonErrorOf(Json::FromJson(R"({"speed":3,"label":7})", c)), JsonError::WrongType);
    EXPECT_EQ(c.speed, 2.0f);
}
