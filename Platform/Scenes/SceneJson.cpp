#include "Platform/Scenes/SceneJson.h"

#include <simdjson.h>

namespace platform {
namespace {

bool Convert(simdjson::dom::element e, SceneJson& out) {
    using T = simdjson::dom::element_type;
    switch (e.type()) {
        case T::NULL_VALUE:
            out.kind = SceneJson::Kind::Null;
            return true;
        case T::BOOL: {
            out.kind = SceneJson::Kind::Bool;
            return e.get_bool().get(out.boolean) == simdjson::SUCCESS;
        }
        case T::INT64: {
            out.kind = SceneJson::Kind::Int;
            if (e.get_int64().get(out.integer) != simdjson::SUCCESS) return false;
            out.number = static_cast<double>(out.integer);
            return true;
        }
        case T::UINT64: {
            uint64_t u = 0;
            if (e.get_uint64().get(u) != simdjson::SUCCESS) return false;
            out.kind = SceneJson::Kind::Double;
            out.number = static_cast<double>(u);
            return true;
        }
        case T::DOUBLE: {
            out.kind = SceneJson::Kind::Double;
            return e.get_double().get(out.number) == simdjson::SUCCESS;
        }
        case T::STRING: {
            std::string_view s;
            if (e.get_string().get(s) != simdjson::SUCCESS) return false;
            out.kind = SceneJson::Kind::String;
            out.text = std::string(s);
            return true;
        }
        case T::ARRAY: {
            simdjson::dom::array a;
            if (e.get_array().get(a) != simdjson::SUCCESS) return false;
            out.kind = SceneJson::Kind::Array;
            for (simdjson::dom::element item : a) {
                out.items.emplace_back();
                if (!Convert(item, out.items.back())) return false;
            }
            return true;
        }
        case T::OBJECT: {
            simdjson::dom::object o;
            if (e.get_object().get(o) != simdjson::SUCCESS) return false;
            out.kind = SceneJson::Kind::Object;
            for (simdjson::dom::key_value_pair kv : o) {
                out.members.push_back(SceneJsonMember{std::string(kv.key), SceneJson{}});
                if (!Convert(kv.value, out.members.back().value)) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

const SceneJson* SceneJson::Find(std::string_view key) const {
    if (kind != Kind::Object) return nullptr;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

const char* SceneJson::KindName() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a bool";
        case Kind::Int:
            return "an integer";
        case Kind::Double:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

bool SceneJson::Parse(std::string_view text, SceneJson& out, std::string& error) {
    out = SceneJson{};
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    if (auto err = parser.allocate(padded.size() + 64, kMaxDepth); err != simdjson::SUCCESS) {
        error = simdjson::error_message(err);
        return false;
    }
    simdjson::dom::element root;
    if (auto err = parser.parse(padded).get(root); err != simdjson::SUCCESS) {
        error = simdjson::error_message(err);
        return false;
    }
    if (!Convert(root, out)) {
        error = "malformed JSON";
        out = SceneJson{};
        return false;
    }
    return true;
}

}  // namespace platform
