// The one JSON tree: what a refused text says and where, where each value is, duplicates, numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "Platform/Json/JsonDocument.h"

using namespace platform;

namespace {

TEST(JsonDocument, ARefusedTextSaysWhatWasExpectedAndWhere) {
    struct Case {
        const char* text;
        JsonError kind;
        const char* says;  // "line:column: message"
    };
    // The position marks where reading could not go on. In {"a": 1,} that is the brace in column
    // 9, not the comma in column 8. An unfinished string is marked at its opening quote in column
    // 7, and an unfinished array one past the end of the text: 11 characters give column 12.
    const Case cases[] = {
        {"{\"a\": 1,}", JsonError::Syntax,
         "line 1, column 9: expected a key after ',' (no comma before '}')"},
        {"[1, 2,]", JsonError::Syntax, "line 1, column 7: expected a value after ',' (no comma before ']')"},
        {"{\"a\": 1\n \"b\": 2}", JsonError::Syntax, "line 2, column 2: expected ',' or '}' after a member"},
        {"[1 2]", JsonError::Syntax, "line 1, column 4: expected ',' or ']' after an element"},
        {"{\"a\" 1}", JsonError::Syntax, "line 1, column 6: expected ':' after the key"},
        {"{'a': 1}", JsonError::Syntax, "line 1, column 2: a key takes double quotes, not single ones"},
        {"{\"a\": tru}", JsonError::Syntax, "line 1, column 7: expected 'true'"},
        {"{\"a\": NaN}", JsonError::Syntax, "line 1, column 7: NaN and Infinity are not JSON numbers"},
        {"{\"a\": 1} // note", JsonError::Syntax, "line 1, column 10: comments are not JSON"},
        {"{} {}", JsonError::Syntax, "line 1, column 4: unexpected text after the end of the JSON value"},
        {"{\"a\": [1, 2", JsonError::Syntax,
         "line 1, column 12: the text ends inside an array: expected ',' or ']'"},
        {"{\"a\": \"b", JsonError::Syntax, "line 1, column 7: the string does not end (no closing '\"')"},
        {"{\"a\": \"\\x\"}", JsonError::Syntax, "line 1, column 8: invalid escape '\\x' in a string"},
        {"{\"a\": \"\\ud800\"}", JsonError::Syntax, "line 1, column 8: a lone surrogate escape in a string"},
        {"{\"a\": \"a\tb\"}", JsonError::Syntax,
         "line 1, column 9: a control character in a string (write it as an escape such as \\n or \\u0009)"},
        {"{\"a\": 01}", JsonError::BadNumber, "line 1, column 7: a number may not start with a 0"},
        {"{\"a\": 1.}", JsonError::BadNumber, "line 1, column 9: expected a digit after '.'"},
        {"{\"a\": 1e400}", JsonError::BadNumber,
         "line 1, column 7: the number is beyond the range of a double"},
        {"{\"a\": 99999999999999999999}", JsonError::BadNumber,
         "line 1, column 7: the integer does not fit 64 bits"},
        // columns count characters, not bytes
        {"{\"\xC3\xA9\": 1,}", JsonError::Syntax,
         "line 1, column 9: expected a key after ',' (no comma before '}')"},
        {"{\"a\": \"\xC3\x28\"}", JsonError::InvalidUtf8, "line 1, column 8: the text is not valid UTF-8"},
        {" \n ", JsonError::Empty, "the text is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<JsonDocument> doc = JsonDocument::Parse(c.text);
        ASSERT_FALSE(doc);
        EXPECT_EQ(JsonErrorOf(doc.error()), c.kind);
        // The whole message is compared, including the position. The text with nothing but white
        // space is the one case that reports none.
        EXPECT_EQ(doc.error().ToString(), c.says);
    }
}

TEST(JsonDocument, EachReaderHasItsOwnNestingLimitWhereverTheTextBreaks) {
    // Builds nested arrays, with or without their closing brackets: nest(2, true) is "[[]]" and
    // nest(2, false) is "[[".
    auto nest = [](int levels, bool closed) {
        return std::string(static_cast<size_t>(levels), '[') +
               (closed ? std::string(static_cast<size_t>(levels), ']') : "");
    };
    EXPECT_TRUE(JsonDocument::Parse(nest(64, true)));
    // The limit is checked as the 65th bracket opens, so all three texts fail the same way at
    // column 65. The unclosed one must not be reported as a missing bracket, and the one with 5000
    // levels must not be followed further down.
    for (const std::string& text : {nest(65, true), nest(65, false), nest(5000, true)}) {
        Result<JsonDocument> doc = JsonDocument::Parse(text);
        ASSERT_FALSE(doc);
        EXPECT_EQ(JsonErrorOf(doc.error()), JsonError::TooDeep);
        EXPECT_EQ(doc.error().column, 65);
    }
    // The second argument replaces the default limit of 64, and it is inclusive: 256 levels pass
    // and 257 do not.
    EXPECT_TRUE(JsonDocument::Parse(nest(256, true), 256));
    EXPECT_FALSE(JsonDocument::Parse(nest(257, true), 256));
}

TEST(JsonDocument, ValuesKnowTheirPlaceAndTheLastDuplicateIsTheOneFound) {
    Result<JsonDocument> doc =
        JsonDocument::Parse("{\"a\": 1,\n \"b\": [true, \"\xC3\xA9\", null],\n \"a\": {\"c\": 2.5}}");
    ASSERT_TRUE(doc);
    const JsonValue& root = doc->root();
    // Both members named "a" stay in the tree. Nothing is dropped; the earlier one is merely
    // marked as shadowed, and Find returns the later one.
    ASSERT_EQ(root.members().size(), 3u);
    EXPECT_TRUE(root.members()[0].shadowed());
    EXPECT_FALSE(root.members()[2].shadowed());
    const JsonValue* a = root.Find("a");
    ASSERT_TRUE(a && a->IsObject());
    EXPECT_EQ(a->Find("c")->AsDouble(), 2.5);
    int line = 0, column = 0;
    doc->Locate(*a, line, column);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 7);
    const JsonValue& b = *root.Find("b");
    doc->Locate(b.items()[2], line, column);
    EXPECT_EQ(line, 2);
    // The accented letter takes two bytes but counts as one column. Counted in bytes, null would
    // be in column 20.
    EXPECT_EQ(column, 19);
    EXPECT_EQ(b.items()[1].AsString(), "\xC3\xA9");
    // The source text of a number can be read even from a shadowed member.
    EXPECT_EQ(doc->NumberText(root.members()[0]), "1");
}

// A tree's memory is kept per thread for the next document: a document may still end on another
// thread, or after the thread that parsed it has ended, and one parsed after that reuses nothing
// that is gone.
TEST(JsonDocument, ADocumentOutlivesOrLeavesTheThreadThatParsedIt) {
    // Large enough, with 20000 strings, that the tree takes a good deal of memory, which gives the
    // pools something to keep and hand on.
    std::string big = "[";
    for (int i = 0; i < 20000; ++i) big += (i ? ",\"item " : "\"item ") + std::to_string(i) + "\"";
    big += "]";
    // Declared outside the worker so that the documents live on after its thread has ended.
    std::optional<JsonDocument> moved, outliving;
    std::thread worker([&] {
        {
            Result<JsonDocument> first = JsonDocument::Parse(big);
            ASSERT_TRUE(first);
        }  // its blocks go to this thread's pool
        // Parsed right after the first document has ended, so it can take over that document's
        // memory from the pool.
        Result<JsonDocument> second = JsonDocument::Parse(big);
        Result<JsonDocument> third = JsonDocument::Parse("{\"k\": [1, 2, 3]}");
        ASSERT_TRUE(second && third);
        moved.emplace(std::move(*second));
        outliving.emplace(std::move(*third));
    });
    // From here on the worker and its thread's pool are gone, while the two documents it parsed
    // are still in use.
    worker.join();
    // A failed ASSERT in the worker leaves just the lambda, so the test has to check here that
    // both documents were handed over.
    ASSERT_TRUE(moved && outliving);
    EXPECT_EQ(moved->root().items()[19999].AsString(), "item 19999");
    moved.reset();  // ends on this thread: its blocks join this thread's pool
    EXPECT_EQ(outliving->root().Find("k")->items()[2].AsDouble(), 3.0);
    outliving.reset();
    // Parses the large text once more on this thread, now that memory from both of the worker's
    // documents has come back here.
    Result<JsonDocument> again = JsonDocument::Parse(big);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->root().items()[0].AsString(), "item 0");
}

TEST(JsonDocument, NumbersConvertFromTheirText) {
    Result<JsonDocument> doc = JsonDocument::Parse(
        R"([-0, 0, 9223372036854775807, 18446744073709551615, 0.1, 1e-50, -1e-50, 3.4028235677973367e38,)"
        R"( 3.4028235677973366e38, 1.00000005960464477539062500000000001, 1.5])");
    ASSERT_TRUE(doc);
    // The written return type matters: without it the lambda would return a JsonValue by value and
    // not a reference into the tree.
    auto item = [&](size_t i) -> const JsonValue& { return doc->root().items()[i]; };
    float f = 0;
    int n = 0;
    ASSERT_EQ(item(0).ToFloat(f), JsonError::None);
    // The sign of "-0" survives the conversion, which a comparison with == could not show, since
    // -0 equals 0.
    EXPECT_TRUE(std::signbit(f));
    EXPECT_FALSE(std::signbit(item(1).AsDouble()));
    EXPECT_TRUE(item(2).IsInteger());
    // The largest signed 64-bit integer is a valid integer in the tree but too large for an int,
    // and it is reported rather than cut off.
    EXPECT_EQ(item(2).ToInt(n), JsonError::OutOfRange);
    EXPECT_EQ(item(3).ToInt(n), JsonError::OutOfRange);
    // 18446744073709551615 is the largest unsigned 64-bit value. It still parses, and as a float
    // it is rounded, not refused.
    EXPECT_EQ(item(3).ToFloat(f), JsonError::None);
    EXPECT_EQ(f, 18446744073709551615.0f);
    ASSERT_EQ(item(4).ToFloat(f), JsonError::None);
    EXPECT_EQ(f, 0.1f);
    ASSERT_EQ(item(6).ToFloat(f), JsonError::None);
    // -1e-50 is too small for a float and becomes a negative zero. Underflow is not an error here,
    // while overflow is.
    EXPECT_TRUE(std::signbit(f) && f == 0);
    // Both are the double halfway between the largest float and the next power of two: the text
    // decides whether the number rounds beyond the float range.
    EXPECT_EQ(item(7).ToFloat(f), JsonError::OutOfRange);
    ASSERT_EQ(item(8).ToFloat(f), JsonError::None);
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    ASSERT_EQ(item(9).ToFloat(f), JsonError::None);  // halfway as a double, not as text
    // The text lies just above 1 + 2^-24, the midpoint between 1 and the next float. As a double
    // it would become exactly that midpoint and then round down to 1; converted from the text, it
    // rounds up.
    EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
    // A number with a fraction is the wrong type for an int: it is neither rounded nor reported as
    // out of range.
    EXPECT_EQ(item(10).ToInt(n), JsonError::WrongType);
}

}  // namespace
