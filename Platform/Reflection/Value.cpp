/*
 * Reads a `Value` back out as a C++ type or as text. The getters test `kind()`, the index of the
 * variant's current member, before calling `std::get`, so a mismatch gives 0 or a shared empty
 * object instead of an exception. `ToString` picks its text by kind and calls itself for the items
 * of a list.
 */
#include "Platform/Reflection/Value.h"

#include "Platform/Core/Log.h"
#include "Platform/Reflection/TypeInfo.h"

namespace platform {

int Value::AsInt() const {
    return kind() == Kind::Int ? std::get<int>(v_) : 0;
}

float Value::AsFloat() const {
    switch (kind()) {
        case Kind::Int:
            return static_cast<float>(std::get<int>(v_));
        case Kind::Float:
            return std::get<float>(v_);
        case Kind::Double:
            return static_cast<float>(std::get<double>(v_));
        default:
            return 0.0f;
    }
}

double Value::AsDouble() const {
    switch (kind()) {
        case Kind::Int:
            return std::get<int>(v_);
        case Kind::Float:
            return std::get<float>(v_);
        case Kind::Double:
            return std::get<double>(v_);
        default:
            return 0.0;
    }
}

const std::string& Value::AsString() const {
    // Static because the result is a reference and must outlive the call.
    static const std::string empty;
    return kind() == Kind::String ? std::get<std::string>(v_) : empty;
}

const BoxedValue& Value::AsRecord() const {
    // Its null type and data are how a caller tells that there was no record.
    static const BoxedValue none;
    return kind() == Kind::Record ? std::get<BoxedValue>(v_) : none;
}

const std::vector<Value>& Value::AsList() const {
    static const std::vector<Value> empty;
    if (kind() != Kind::List) return empty;
    const auto& p = std::get<std::shared_ptr<const std::vector<Value>>>(v_);
    // A list that has been moved from still has kind List but holds a null pointer.
    return p ? *p : empty;
}

std::string Value::ToString() const {
    switch (kind()) {
        case Kind::None:
            return "null";
        case Kind::Bool:
            return AsBool() ? "True" : "False";
        case Kind::Int:
            return std::to_string(AsInt());
        case Kind::Float:
            return FormatFloat(std::get<float>(v_));
        case Kind::Double:
            return FormatDouble(std::get<double>(v_));
        case Kind::String:
            return AsString();
        case Kind::Object: {
            // A handle that resolves to nothing prints the same as None.
            Object* o = AsObject();
            return o ? o->DisplayName() : "null";
        }
        case Kind::Record: {
            const BoxedValue& b = AsRecord();
            return b.type ? b.type->fullName : "record";
        }
        case Kind::List: {
            // Items go in unquoted: a list of true and none gives "[True, null]".
            std::string s = "[";
            bool first = true;
            for (const Value& v : AsList()) {
                if (!first) s += ", ";
                first = false;
                s += v.ToString();
            }
            return s + "]";
        }
    }
    return "";
}

}  // namespace platform
