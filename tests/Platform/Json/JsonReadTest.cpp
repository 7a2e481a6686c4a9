// The record reader: which keys count, null, numbers, hostile input (each failure leaves the
// record as it was), and round trips that give the same bytes.
#include <gtest/gtest.h>

#include <bit>

#include "JsonRecords.h"
#include "Platform/Json/Json.h"

using namespace platform;
using namespace json_test;

namespace {

// A record whose every field differs from its default, so "unchanged" is not "reset".
Everything Filled() {
    Everything e;
    e.version = 9;
    e.flag = false;
    e.count = 77;
    e.ratio = -1e-7f;
    e.precise = 1e100;
    e.name = "line\nnext \"q\" caf\xC3\xA9";
    e.mood = Mood::Calm;
    e.pos = Vector3(-0.0f, 0.1f, 3e38f);
    e.rot = Quaternion(0.5f, 0.5f, -0.5f, 0.5f);
    e.inner = Inner{8, "\t"};
    e.ints = {-1, 0, 2147483647, -2147483647 - 1};
    e.inners = {Inner{2, "two"}, Inner{3, ""}};
    e.names = {"", "b"};
    e.points = {Vector2(1e-45f, -2)};
    e.shared = std::make_shared<Inner>(Inner{5, "shared"});
    return e;
}

std::string Compact(const Everything& e) {
    return Json::ToJson(e).value_or({});
}

}  // namespace

TEST(JsonRead, MissingKeysKeepValuesUnknownKeysAreIgnoredAndTheLastDuplicateWins) {
    Everything e = Filled();
    ASSERT_EQ(JsonErrorOf(
                  Json::FromJson(R"({"count":1,"unknown":{"deep":[1,{"x":null}]},"count":2,"name":"n"})", e)),
              JsonError::None);
    EXPECT_EQ(e.count, 2);
    EXPECT_EQ(e.name, "n");
    EXPECT_EQ(e.version, 9);
    EXPECT_EQ(e.inners.size(), 2u);

    // A nested record reads into a copy of its current value: its missing keys keep theirs.
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"inner":{"s":"new"},"pos":{"y":7}})", e)), JsonError::None);
    EXPECT_EQ(e.inner.a, 8);
    EXPECT_EQ(e.inner.s, "new");
    EXPECT_EQ(e.pos.y, 7.0f);
    EXPECT_EQ(e.pos.z, 3e38f);

    // List elements start from their type's defaults; a later duplicate replaces the whole value.
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"inners":[{"a":4}],"inner":{"a":1},"inner":{"s":"last"}})", e)),
              JsonError::None);
    ASSERT_EQ(e.inners.size(), 1u);
    EXPECT_EQ(e.inners[0].a, 4);
    EXPECT_EQ(e.inners[0].s, "x");
    EXPECT_EQ(e.inner.a, 8);
    EXPECT_EQ(e.inner.s, "last");

    // Keys of private, static and formless fields are ignored like unknown ones.
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"hidden":1,"instances":2,"target":"Player"})", e)),
              JsonError::None);
    EXPECT_EQ(e.hidden, 5);
    EXPECT_EQ(Everything::instances, 0);
}

TEST(JsonRead, NullKeepsTheValueExceptForStrings) {
    Everything e = Filled();
    std::shared_ptr<Inner> shared = e.shared;
    ASSERT_EQ(JsonErrorOf(Json::FromJson(
                  R"({"name":null,"inner":null,"ints":null,"shared":null,"count":null,"flag":null,)"
                  R"("ratio":null,"mood":null,"count":5,"version":3,"version":null})",
                  e)),
              JsonError::None);
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.inner.a, 8);
    EXPECT_EQ(e.ints.size(), 4u);
    EXPECT_EQ(e.shared, shared);
    EXPECT_EQ(e.count, 5);
    EXPECT_EQ(e.version, 9);  // the last duplicate is null: the value stays
    EXPECT_FALSE(e.flag);

    ASSERT_EQ(
        JsonErrorOf(Json::FromJson(R"({"inners":[null,{"a":6},null],"names":["a",null],"ints":[]})", e)),
        JsonError::None);
    ASSERT_EQ(e.inners.size(), 1u);
    EXPECT_EQ(e.inners[0].a, 6);
    EXPECT_EQ(e.names, (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(e.ints.empty());
}

TEST(JsonRead, NumbersFollowTheirFieldsType) {
    struct Case {
        const char* json;
        int count;
    };
    const Case ints[] = {{R"({"count":3})", 3},
                         {R"({"count":3.0})", 3},
                         {R"({"count":1e2})", 100},
                         {R"({"count":-0})", 0},
                         {R"({"count":-2147483648})", -2147483647 - 1},
                         {R"({"count":2147483647})", 2147483647}};
    for (const Case& c : ints) {
        Everything e;
        ASSERT_EQ(JsonErrorOf(Json::FromJson(c.json, e)), JsonError::None) << c.json;
        EXPECT_EQ(e.count, c.count) << c.json;
    }

    FloatBox f;
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"v":-0})", f)), JsonError::None);
    EXPECT_TRUE(std::signbit(f.v));
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"v":16777217})", f)),
              JsonError::None);  // an integer token rounds to a float
    EXPECT_EQ(f.v, 16777216.0f);
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"v":-1e-50})", f)),
              JsonError::None);  // below the smallest float: a zero
    EXPECT_EQ(std::bit_cast<uint32_t>(f.v), std::bit_cast<uint32_t>(-0.0f));
    // Read from the text itself: the double nearest to this text would round to another float.
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"v":1.00000005960464477539062500000000001})", f)),
              JsonError::None);
    EXPECT_EQ(f.v, std::nextafter(1.0f, 2.0f));

    DoubleBox d;
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"v":1e-400})", d)), JsonError::None);
    EXPECT_EQ(d.v, 0.0);
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"v":3})", d)), JsonError::None);
    EXPECT_EQ(d.v, 3.0);

    Everything e;
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"mood":2})", e)), JsonError::None);
    EXPECT_EQ(e.mood, Mood::Angry);
}

TEST(JsonRead, StringEscapesAndOneByteOrderMark) {
    StringBox s;
    ASSERT_EQ(JsonErrorOf(Json::FromJson(R"({"s":"\u00e9\ud83d\ude00\/\"\\\n\u0000"})", s)), JsonError::None);
    EXPECT_EQ(s.s, std::string("\xC3\xA9\xF0\x9F\x98\x80/\"\\\n\0", 11));
    ASSERT_EQ(JsonErrorOf(Json::FromJson("\xEF\xBB\xBF{\"s\":\"bom\"}", s)), JsonError::None);
    EXPECT_EQ(s.s, "bom");
}

TEST(JsonRead, BadInputFailsWithItsCodeAndLeavesTheRecordUnchanged) {
    auto nest = [](int levels) {
        return std::string(R"({"unknown":)") + std::string(static_cast<size_t>(levels - 1), '[') +
               std::string(static_cast<size_t>(levels - 1), ']') + "}";
    };
    struct Case {
        std::string json;
        JsonError expected;
    };
    const Case cases[] = {
        {"", JsonError::Empty},
        {" \n\t ", JsonError::Empty},
        {"\xEF\xBB\xBF", JsonError::Empty},
        // truncated and malformed
        {R"({"count":1)", JsonError::Syntax},
        {R"({"count":1,)", JsonError::Syntax},
        {R"({"name":"abc)", JsonError::Syntax},
        {R"({"count":})", JsonError::Syntax},
        {R"({"count":1,})", JsonError::Syntax},
        {R"({"count" 1})", JsonError::Syntax},
        {R"({'count':1})", JsonError::Syntax},
        {R"({"count":1} // note)", JsonError::Syntax},
        {R"({"flag":tru})", JsonError::Syntax},
        {R"({"ratio":NaN})", JsonError::Syntax},
        {"{}{}", JsonError::Syntax},
        {"{} x", JsonError::Syntax},
        {R"({"name":"\ud800"})", JsonError::Syntax},  // a lone surrogate
        {R"({"name":"\x"})", JsonError::Syntax},
        {"{\"name\":\"a\nb\"}", JsonError::Syntax},  // a raw control character in a string
        // nesting: 64 levels are allowed, 65 are not
        {nest(Json::kMaxDepth + 1), JsonError::TooDeep},
        {nest(Json::kMaxDepth + 1).insert(11 + Json::kMaxDepth, "1"),
         JsonError::TooDeep},  // the innermost array not empty
        {nest(100000), JsonError::TooDeep},
        // invalid UTF-8, in a value, a key, an overlong form, a truncated sequence
        {"{\"name\":\"\xFF\"}", JsonError::InvalidUtf8},
        {"{\"\xC3\":1}", JsonError::InvalidUtf8},
        {"{\"name\":\"\xC0\xAF\"}", JsonError::InvalidUtf8},
        {"{\"name\":\"\xE2\x82\"}", JsonError::InvalidUtf8},
        {"{\"name\":\"\xED\xA0\x80\"}", JsonError::InvalidUtf8},  // an encoded surrogate
        // numbers beyond what they can hold
        {R"({"count":2147483648})", JsonError::OutOfRange},
        {R"({"count":-2147483649})", JsonError::OutOfRange},
        {R"({"count":1e300})", JsonError::OutOfRange},
        {R"({"count":99999999999999999999})", JsonError::BadNumber},
        {R"({"unknown":99999999999999999999})", JsonError::BadNumber},
        {R"({"ratio":1e39})", JsonError::OutOfRange},
        {R"({"precise":1e400})", JsonError::BadNumber},
        {R"({"count":01})", JsonError::BadNumber},
        {R"({"count":1.})", JsonError::BadNumber},
        // wrong types, at the top and deep inside
        {R"({"count":1.5})", JsonError::WrongType},
        {R"({"count":"3"})", JsonError::WrongType},
        {R"({"count":true})", JsonError::WrongType},
        {R"({"flag":1})", JsonError::WrongType},
        {R"({"flag":"true"})", JsonError::WrongType},
        {R"({"name":3})", JsonError::WrongType},
        {R"({"name":["a"]})", JsonError::WrongType},
        {R"({"mood":"Angry"})", JsonError::WrongType},
        {R"({"inner":[]})", JsonError::WrongType},
        {R"({"inner":"{}"})", JsonError::WrongType},
        {R"({"ints":{}})", JsonError::WrongType},
        {R"({"ints":[1,"2"]})", JsonError::WrongType},
        {R"({"ints":[1,null]})", JsonError::None},  // null elements of a number list are skipped
        {R"({"pos":{"x":"1"}})", JsonError::WrongType},
        {R"({"inners":[{"a":1},{"s":5}]})", JsonError::WrongType},
        {R"({"inners":[1]})", JsonError::WrongType},
        {R"({"points":[{"x":1e39}]})", JsonError::OutOfRange},
        {R"({"shared":{"a":"x"}})", JsonError::WrongType},
        // the failure comes after values that did convert: none of them is kept
        {R"({"count":5,"name":"changed","inner":{"a":0},"flag":"yes"})", JsonError::WrongType},
        // a top level that is not an object parses to nothing
        {"[]", JsonError::NotAnObject},
        {"[{\"count\":1}]", JsonError::NotAnObject},
        {"3", JsonError::NotAnObject},
        {"null", JsonError::NotAnObject},
        {"\"text\"", JsonError::NotAnObject},
        {"\xEF\xBB\xBF[]", JsonError::NotAnObject},
        // one byte-order mark is skipped, a second one is not JSON
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", JsonError::Syntax},
    };
    for (const Case& c : cases) {
        Everything e = Filled();
        std::shared_ptr<Inner> shared = e.shared;
        const std::string before = Compact(e);
        JsonError got = JsonErrorOf(Json::FromJson(c.json, e));
        EXPECT_EQ(got, c.expected) << c.json << " gave " << JsonErrorText(got);
        if (c.expected != JsonError::None) {
            EXPECT_EQ(Compact(e), before) << c.json;
            EXPECT_EQ(e.shared, shared) << c.json;
            EXPECT_EQ(shared->a, 5) << c.json;  // a shared record is never written through
        }
    }

    Everything e;
    EXPECT_EQ(JsonErrorOf(Json::FromJson(nest(Json::kMaxDepth), e)), JsonError::None);
    EXPECT_EQ(JsonErrorOf(Json::FromJson(nest(Json::kMaxDepth).insert(11 + Json::kMaxDepth - 1, "1"), e)),
              JsonError::None);
    EXPECT_EQ(JsonErrorOf(Json::Read("{}", TypeOf<int>(), &e)), JsonError::Unsupported);
    EXPECT_EQ(JsonErrorOf(Json::Read("{}", TypeOf<Everything>(), nullptr)), JsonError::Unsupported);
}

TEST(JsonRead, WriteReadWriteGivesTheSameBytes) {
    for (bool indented : {false, true}) {
        Everything original = Filled();
        Result<std::string> first = Json::ToJson(original, indented);
        ASSERT_TRUE(first.ok()) << first.error().ToString();

        Everything fresh;
        ASSERT_EQ(JsonErrorOf(Json::FromJson(first.value_or({}), fresh)), JsonError::None);
        Result<std::string> second = Json::ToJson(fresh, indented);
        EXPECT_EQ(second.value_or({}), first.value_or({}));
        // Each layout reads the other's text to the same record.
        Everything other;
        ASSERT_EQ(JsonErrorOf(Json::FromJson(Json::ToJson(original, !indented).value_or({}), other)),
                  JsonError::None);
        EXPECT_EQ(Json::ToJson(other, indented).value_or({}), first.value_or({}));
        // The shared record was read into a new one, not into the original's.
        EXPECT_NE(fresh.shared, original.shared);
        ASSERT_TRUE(fresh.shared);
        EXPECT_EQ(fresh.shared->s, "shared");
    }
    // Hand-written text in another spacing comes back in the writer's own layout.
    Inner in;
    ASSERT_EQ(JsonErrorOf(Json::FromJson(" {\r\n \"s\" :\t\"v\" , \"a\" : 12 }\n", in)), JsonError::None);
    EXPECT_EQ(Json::ToJson(in, true).value_or({}), "{\n    \"a\": 12,\n    \"s\": \"v\"\n}");
}

// Small flat texts (a saved component's state) take a shorter way than the document; both ways
// must give the same outcome and the same record for every text, taken or not.
TEST(JsonRead, SmallFlatTextsReadAsTheDocumentReadsThem) {
    const char* texts[] = {
        R"({"count":5,"flag":false,"name":"plain","version":2})",
        " \t\r\n{ \"count\" : -0 , \"ratio\" : -0 , \"precise\" : -0 }\n ",
        R"({})",
        R"({"count":2147483647,"version":-2147483648})",
        R"({"count":2147483648})",
        R"({"count":-2147483649})",
        R"({"count":12345678901})",
        R"({"count":-99999999999999999999,"precise":99999999999999999999})",
        R"({"ratio":16777217,"precise":9999999999})",
        R"({"count":01})",
        R"({"count":-})",
        R"({"count":1.0,"version":1e2})",
        R"({"count":1.5})",
        R"({"count":1,"count":2})",
        R"({"count":1,"unknown":2})",
        R"({"count":"1"})",
        R"({"flag":1})",
        R"({"flag":tru})",
        R"({"flag":truex})",
        R"({"name":null})",
        R"({"name":"tab\there"})",
        R"({"name":"caf\u00e9"})",
        "{\"name\":\"caf\xC3\xA9\"}",
        "{\"name\":\"\xC3\"}",
        "{\"name\":\"a\tb\"}",
        R"({"mood":0})",
        R"({"hidden":1})",
        R"({"count":1,})",
        R"({"count":1} x)",
        R"({"count":1)",
        R"({"count" 1})",
        R"({count:1})",
        R"([1])",
        "",
        "\xEF\xBB\xBF{\"count\":4}",
    };
    for (const char* text : texts) {
        Everything quick = Filled();
        const Status quickRead = Json::FromJson(text, quick);
        Everything general = Filled();
        Status generalRead;
        if (Result<JsonDocument> doc = JsonDocument::Parse(text))
            generalRead = Json::Read(*doc, doc->root(), TypeOf<Everything>(), &general);
        else
            generalRead = std::move(doc.error());
        EXPECT_EQ(JsonErrorOf(quickRead), JsonErrorOf(generalRead)) << text;
        if (!quickRead && !generalRead) {
            EXPECT_EQ(quickRead.error().ToString(), generalRead.error().ToString()) << text;
        }
        EXPECT_EQ(Compact(quick), Compact(general)) << text;
    }
}
