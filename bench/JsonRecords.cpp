// `Json::Write` and `Json::Read` of 10,000 records against hand-written code over the same bytes
// in the same run: a `std::to_chars` writer, and simdjson parsing plus filling the records by hand
// (and the bare simdjson parse). The hand-written forms must agree with the engine's before
// anything is timed.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Platform/Json/Json.h"
#include "Ratios.h"

using namespace platform;

namespace {

// Sets how many records TheSave builds; the printed ratio labels spell the number out as 10,000,
// so the two change together.
constexpr int kRecords = 10000;

// Mixes an integer, a float, a string, a bool and a nested vector, so each record takes the
// writers and readers through several kinds of value.
struct Item {
    PLATFORM_RECORD(Item)
    int id = 0;
    float weight = 0.0f;
    std::string name;
    bool equipped = false;
    Vector3 position{0, 0, 0};
};
// HandWrite spells these same keys in this same order, and TheText compares the two outputs byte
// for byte. A field added, renamed or moved here needs the same change in HandWrite and HandRead,
// or the run aborts.
void Item::Reflect(TypeBuilder<Item>& b) {
    b.Field("id", &Item::id)
        .Field("weight", &Item::weight)
        .Field("name", &Item::name)
        .Field("equipped", &Item::equipped)
        .Field("position", &Item::position);
}

struct Save {
    PLATFORM_RECORD(Save)
    std::vector<Item> items;
};
void Save::Reflect(TypeBuilder<Save>& b) {
    b.Field("items", &Save::items);
}

// Built on the first call and shared read-only by all the benchmarks, so the writers work on
// identical data.
const Save& TheSave() {
    static Save save = [] {
        Save s;
        for (int i = 0; i < kRecords; ++i) {
            Item it;
            // Gives numbers of both signs and several lengths: record 0 gets -300, record 42 gets
            // -6, record 43 gets 1 and record 9999 gets 69693.
            it.id = i * 7 - 300;
            it.weight = 0.1f * static_cast<float>(i % 97) + 0.25f;
            it.name = "Item number " + std::to_string(i);
            it.equipped = i % 3 == 0;
            // The y value gives long fractions, such as -1/3 for record 2, while z is a whole
            // number that is written without a decimal point.
            it.position = Vector3(static_cast<float>(i) * 0.5f, -1.0f / static_cast<float>(i + 1), 3.0f);
            s.items.push_back(std::move(it));
        }
        return s;
    }();
    return save;
}

// Keeps the argument's own type, so a float gets the shortest digits that read back as that float;
// 0.1f becomes 0.1, where a widened double would need many more digits.
template <class N>
void Number(std::string& out, N v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the text is taken as the range up to r.ptr.
    out.append(buf, r.ptr);
}

// Names hold no character that needs escaping.
std::string HandWrite(const Save& s) {
    std::string out;
    out += "{\"items\":[";
    bool first = true;
    for (const Item& it : s.items) {
        // The comma goes before every record but the first, so no trailing comma is left and an
        // empty list gives {"items":[]}.
        if (!first) out += ',';
        first = false;
        out += "{\"id\":";
        Number(out, it.id);
        out += ",\"weight\":";
        Number(out, it.weight);
        out += ",\"name\":\"";
        out += it.name;
        out += "\",\"equipped\":";
        out += it.equipped ? "true" : "false";
        out += ",\"position\":{\"x\":";
        Number(out, it.position.x);
        out += ",\"y\":";
        Number(out, it.position.y);
        out += ",\"z\":";
        Number(out, it.position.z);
        out += "}}";
    }
    out += "]}";
    return out;
}

// get_double also takes whole numbers, which matters because a position z of 3.0f is written as 3.
// A value that is not a number ends the process, unlike the failures that make HandRead return
// false.
float ToFloat(simdjson::dom::element e) {
    double d = 0;
    if (e.get_double().get(d)) std::abort();
    return static_cast<float>(d);
}

bool HandRead(simdjson::dom::parser& parser, const std::string& text, Save& s) {
    simdjson::dom::element doc;
    // get returns an error code that is nonzero on failure, so a true condition here and below
    // means the read failed. The parser owns the parsed document, so doc and its elements hold
    // only until its next parse.
    if (parser.parse(text).get(doc)) return false;
    simdjson::dom::array items;
    if (doc["items"].get_array().get(items)) return false;
    // Drops earlier contents, so a Save can be reused. If a later record fails, the records read
    // before it stay in s.
    s.items.clear();
    s.items.reserve(items.size());
    for (simdjson::dom::element e : items) {
        Item it;
        int64_t id = 0;
        if (e["id"].get_int64().get(id)) return false;
        it.id = static_cast<int>(id);
        it.weight = ToFloat(e["weight"]);
        std::string_view name;
        if (e["name"].get_string().get(name)) return false;
        // The view points into the parser's own buffer, which the next parse overwrites, so the
        // name is copied into the record.
        it.name = std::string(name);
        if (e["equipped"].get_bool().get(it.equipped)) return false;
        simdjson::dom::element p = e["position"];
        it.position = Vector3(ToFloat(p["x"]), ToFloat(p["y"]), ToFloat(p["z"]));
        s.items.push_back(std::move(it));
    }
    return true;
}

// Produces the text the readers parse and, on the first call, checks both hand-written forms
// against the engine. Each benchmark calls it before its loop, so this work is never timed.
const std::string& TheText() {
    static std::string text = [] {
        // A failed write becomes an empty string, which cannot match HandWrite's output because
        // that starts with its opening brace.
        std::string engine = Json::ToJson(TheSave()).value_or({});
        if (engine != HandWrite(TheSave())) {
            std::fprintf(stderr, "the hand-written writer differs from Json::Write\n");
            std::abort();
        }
        Save a, b;
        simdjson::dom::parser parser;
        // The || chain runs left to right, so both saves are filled before their sizes are
        // compared. Writing each one back must reproduce the same text, which compares every field
        // without a separate equality test.
        if (!Json::FromJson(engine, a) || !HandRead(parser, engine, b) || a.items.size() != b.items.size() ||
            Json::ToJson(a).value_or({}) != engine || Json::ToJson(b).value_or({}) != engine) {
            std::fprintf(stderr, "the hand-written reader differs from Json::Read\n");
            std::abort();
        }
        return engine;
    }();
    return text;
}

void BM_JsonWrite(benchmark::State& state) {
    // Called for its check alone; the text is not used here.
    TheText();
    for (auto _ : state) benchmark::DoNotOptimize(Json::ToJson(TheSave()).value_or({}).size());
}
BENCHMARK(BM_JsonWrite);

void BM_HandWrite(benchmark::State& state) {
    TheText();
    for (auto _ : state) benchmark::DoNotOptimize(HandWrite(TheSave()).size());
}
BENCHMARK(BM_HandWrite);

void BM_JsonRead(benchmark::State& state) {
    const std::string& text = TheText();
    for (auto _ : state) {
        // A fresh Save in each pass makes its allocation and release part of the timing, as in
        // BM_SimdjsonHandRead.
        Save s;
        benchmark::DoNotOptimize(Json::FromJson(text, s));
        benchmark::DoNotOptimize(s.items.data());
    }
}
BENCHMARK(BM_JsonRead);

void BM_SimdjsonHandRead(benchmark::State& state) {
    const std::string& text = TheText();
    // Kept outside the loop so its buffers are reused from pass to pass.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        Save s;
        benchmark::DoNotOptimize(HandRead(parser, text, s));
        benchmark::DoNotOptimize(s.items.data());
    }
}
BENCHMARK(BM_SimdjsonHandRead);

// Leaves out filling the records, so its distance from BM_SimdjsonHandRead is the cost of that
// step.
void BM_SimdjsonParse(benchmark::State& state) {
    const std::string& text = TheText();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        benchmark::DoNotOptimize(parser.parse(text).get(doc));
    }
}
BENCHMARK(BM_SimdjsonParse);

// Initialised before main runs, which is when the pairs get registered. Ratio returns true, so the
// && chain reaches every call. The names must match the registered benchmarks exactly, because a
// pair with an unknown name is not printed.
[[maybe_unused]] const bool kRatios =
    bench::Ratio("Json::Write of 10,000 records / hand-written to_chars writer", "BM_JsonWrite",
                 "BM_HandWrite") &&
    bench::Ratio("Json::Read of 10,000 records / simdjson plus hand filling", "BM_JsonRead",
                 "BM_SimdjsonHandRead") &&
    bench::Ratio("Json::Read of 10,000 records / bare simdjson parse", "BM_JsonRead", "BM_SimdjsonParse");

}  // namespace

BENCH_MAIN()
