#include "Platform/Json/JsonValue.h"

#include <simdjson.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace platform {

const char* JsonErrorText(JsonError error) {
    switch (error) {
        case JsonError::None:
            return "no error";
        case JsonError::Empty:
            return "empty text";
        case JsonError::Syntax:
            return "syntax error";
        case JsonError::InvalidUtf8:
            return "invalid UTF-8";
        case JsonError::TooDeep:
            return "nested too deeply";
        case JsonError::BadNumber:
            return "bad number";
        case JsonError::NotAnObject:
            return "the top level is not an object";
        case JsonError::WrongType:
            return "wrong type";
        case JsonError::OutOfRange:
            return "number out of range";
        case JsonError::NonFinite:
            return "non-finite number";
        case JsonError::Unsupported:
            return "unsupported type";
    }
    return "unknown error";
}

namespace {

JsonError FromParser(simdjson::error_code e) {
    switch (e) {
        case simdjson::SUCCESS:
            return JsonError::None;
        case simdjson::EMPTY:
            return JsonError::Empty;
        case simdjson::UTF8_ERROR:
            return JsonError::InvalidUtf8;
        case simdjson::DEPTH_ERROR:
            return JsonError::TooDeep;
        case simdjson::NUMBER_ERROR:
        case simdjson::NUMBER_OUT_OF_RANGE:
            return JsonError::BadNumber;
        default:
            return JsonError::Syntax;
    }
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The number tokens of a text the parser has accepted, in document order. Outside strings only
// numbers hold '-' or digits, so a plain scan that skips strings finds exactly them.
std::vector<std::string_view> NumberTokens(std::string_view t) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (c == '"') {
            ++i;
            while (i < t.size() && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t start = i;
            while (i < t.size() && (t[i] == '-' || t[i] == '+' || t[i] == '.' || t[i] == 'e' || t[i] == 'E' ||
                                    (t[i] >= '0' && t[i] <= '9')))
                ++i;
            out.push_back(t.substr(start, i - start));
        } else {
            ++i;
        }
    }
    return out;
}

bool IsIntegerText(std::string_view s) {
    return s.find_first_of(".eE") == std::string_view::npos;
}

}  // namespace

struct JsonTreeBuilder {
    std::vector<std::string_view> numbers;
    size_t next = 0;
    bool tooDeep = false;

    // `depth`: how many objects and arrays hold `e` (0 for the top level).
    bool Build(simdjson::dom::element e, JsonValue& out, int depth) {
        using ET = simdjson::dom::element_type;
        if ((e.type() == ET::OBJECT || e.type() == ET::ARRAY) && depth >= JsonValue::kMaxDepth) {
            tooDeep = true;
            return false;
        }
        switch (e.type()) {
            case ET::OBJECT: {
                out.type_ = JsonValue::Type::Object;
                simdjson::dom::object o;
                if (e.get(o) != simdjson::SUCCESS) return false;
                out.members_.reserve(o.size());
                for (simdjson::dom::key_value_pair field : o) {
                    out.members_.emplace_back(std::string(field.key), JsonValue());
                    if (!Build(field.value, out.members_.back().second, depth + 1)) return false;
                }
                return true;
            }
            case ET::ARRAY: {
                out.type_ = JsonValue::Type::Array;
                simdjson::dom::array a;
                if (e.get(a) != simdjson::SUCCESS) return false;
                out.items_.reserve(a.size());
                for (simdjson::dom::element item : a) {
                    out.items_.emplace_back();
                    if (!Build(item, out.items_.back(), depth + 1)) return false;
                }
                return true;
            }
            case ET::INT64:
            case ET::UINT64:
            case ET::DOUBLE: {
                if (next >= numbers.size()) return false;
                out.type_ = JsonValue::Type::Number;
                out.text_ = std::string(numbers[next++]);
                double d = 0;
                if (e.get_double().get(d) != simdjson::SUCCESS) return false;
                out.approx_ = d;
                return true;
            }
            case ET::STRING: {
                out.type_ = JsonValue::Type::String;
                std::string_view s;
                if (e.get_string().get(s) != simdjson::SUCCESS) return false;
                out.text_ = std::string(s);
                return true;
            }
            case ET::BOOL: {
                out.type_ = JsonValue::Type::Bool;
                bool b = false;
                if (e.get_bool().get(b) != simdjson::SUCCESS) return false;
                out.boolean_ = b;
                return true;
            }
            case ET::NULL_VALUE:
                out.type_ = JsonValue::Type::Null;
                return true;
        }
        return false;
    }
};

JsonError JsonValue::Parse(std::string_view text, JsonValue& out) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool blank = true;
    for (char c : text) blank = blank && IsJsonSpace(c);
    if (blank) return JsonError::Empty;

    // The text with the parser's padding behind it, in a buffer kept per thread like the parser.
    thread_local std::string padded;
    padded.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(text);
    // The parser does not count an empty innermost container as a level; one spare level here
    // and the exact count below make the limit the same for every shape.
    // One parser per thread, grown as needed: setting one up costs more than parsing a small text.
    // Nothing here parses again while its tree is in use, so reusing it is safe.
    thread_local simdjson::dom::parser parser;
    if (parser.capacity() < padded.size() || parser.max_depth() != kMaxDepth + 1) {
        if (parser.allocate(padded.size(), kMaxDepth + 1) != simdjson::SUCCESS) return JsonError::Syntax;
    }
    simdjson::dom::element root;
    if (auto e = parser.parse(padded.data(), padded.size(), false).get(root); e != simdjson::SUCCESS)
        return FromParser(e);

    JsonTreeBuilder builder;
    builder.numbers = NumberTokens(text);
    JsonValue tree;
    if (!builder.Build(root, tree, 0)) return builder.tooDeep ? JsonError::TooDeep : JsonError::Syntax;
    if (builder.next != builder.numbers.size()) return JsonError::Syntax;
    out = std::move(tree);
    return JsonError::None;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

JsonError JsonValue::ToInt(int& out) const {
    if (type_ != Type::Number) return JsonError::WrongType;
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    if (IsIntegerText(text_)) {
        long long v = 0;
        auto r = std::from_chars(begin, end, v);
        if (r.ec == std::errc::result_out_of_range) return JsonError::OutOfRange;
        if (r.ec != std::errc() || r.ptr != end) return JsonError::BadNumber;
        if (v < INT_MIN || v > INT_MAX) return JsonError::OutOfRange;
        out = static_cast<int>(v);
        return JsonError::None;
    }
    double d = 0;
    if (JsonError e = ToDouble(d); e != JsonError::None) return e;
    if (d != std::trunc(d)) return JsonError::WrongType;
    if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) return JsonError::OutOfRange;
    out = static_cast<int>(d);
    return JsonError::None;
}

JsonError JsonValue::ToFloat(float& out) const {
    if (type_ != Type::Number) return JsonError::WrongType;
    float v = 0;
    auto r = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        if (std::fabs(approx_) >= 1.0) return JsonError::OutOfRange;
        v = text_.front() == '-' ? -0.0f : 0.0f;
    } else if (r.ec != std::errc() || r.ptr != text_.data() + text_.size()) {
        return JsonError::BadNumber;
    }
    out = v;
    return JsonError::None;
}

JsonError JsonValue::ToDouble(double& out) const {
    if (type_ != Type::Number) return JsonError::WrongType;
    double v = 0;
    auto r = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        if (approx_ != 0.0) return JsonError::OutOfRange;
        v = text_.front() == '-' ? -0.0 : 0.0;
    } else if (r.ec != std::errc() || r.ptr != text_.data() + text_.size()) {
        return JsonError::BadNumber;
    }
    out = v;
    return JsonError::None;
}

}  // namespace platform
