// The record reader on any bytes: it never crashes, a refused text leaves the record as it was,
// an accepted one writes, reads and writes again to the same bytes, and reading the text from its
// parsed document (the way that takes every text) gives the same outcome and the same record.
#include "FuzzSupport.h"
#include "Platform/Json/Json.h"
#include "Platform/Json/JsonRecords.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    json_test::Everything record;
    const std::string before = Json::ToJson(record).value_or({});
    const Status read = Json::FromJson(fuzz::AsText(data, size), record);
    const Result<std::string> first = Json::ToJson(record);
    json_test::Everything general;
    Status generalRead;
    if (Result<JsonDocument> doc = JsonDocument::Parse(fuzz::AsText(data, size)))
        generalRead = Json::Read(*doc, doc->root(), TypeOf<json_test::Everything>(), &general);
    else
        generalRead = std::move(doc.error());
    fuzz::Require(read.ok() == generalRead.ok(), "the two ways of reading disagree on the outcome");
    fuzz::Require(Json::ToJson(general).value_or({}) == first.value_or({}),
                  "the two ways of reading gave different records");
    if (!read) {
        fuzz::Require(first.value_or({}) == before, "a refused text changed the record");
        return 0;
    }
    // Floats read from any text may be NaN-free but still not writable (a string that is not
    // UTF-8 is refused on read, so every accepted record must write).
    fuzz::Require(first.ok(), "an accepted record could not be written");
    json_test::Everything again;
    fuzz::Require(Json::FromJson(first.value_or({}), again).ok(), "written text refused on read");
    fuzz::Require(Json::ToJson(again).value_or({}) == first.value_or({}),
                  "write, read, write changed the bytes");
    return 0;
}
