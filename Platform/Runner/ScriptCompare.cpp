/*
 * Decides whether a reflected value stands in a given relation to text written in a script.
 * ParseOp turns the operator's spelling into an Op, SplitTolerance needs that Op to cut a "+- TOL"
 * ending off the expected text, and Compare takes both results. Compare tries the kinds in a fixed
 * order (bool, enum name, numbers, object reference, plain text) and the first that fits decides.
 * An operator the kind does not take comes back as an error, not as false.
 */
#include "Platform/Runner/ScriptCompare.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/Component.h"
#include "Platform/Core/NameSuggestions.h"
#include "Platform/Core/SceneObject.h"
#include "Platform/Reflection/TypeInfo.h"
#include "Platform/Runner/ObjectPath.h"
#include "Platform/Runner/ScriptValues.h"

namespace platform {
namespace {

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

}  // namespace

const std::vector<std::string>& ScriptCompare::OpNames() {
    // The order must match the Op enum, since ParseOp casts the index it finds: "<=" stands at
    // index 3 and becomes Op::Le.
    static const std::vector<std::string> names = {"==", "!=", "<", "<=", ">", ">=", "~="};
    return names;
}

Result<ScriptCompare::Op> ScriptCompare::ParseOp(std::string_view text) {
    const auto& names = OpNames();
    auto it = std::find(names.begin(), names.end(), text);
    if (it == names.end())
        return DataError("unknown operator " + Quoted(text) + NameSuggestions::Hint(text, names));
    return static_cast<Op>(it - names.begin());
}

Result<ScriptCompare::Expected> ScriptCompare::SplitTolerance(std::string text, Op op) {
    Expected e;
    // "1.5 +- 0.01" splits at index 4: what follows the sign gives the tolerance 0.01, and the
    // text is cut to "1.5 " and then stripped to "1.5".
    if (size_t pm = text.rfind("+-"); pm != std::string::npos) {
        if (op != Op::Near) return DataError("a tolerance (+- TOL) goes with ~= only");
        std::string tolText(text.substr(pm + 2));
        // When nothing but blanks follows the sign, the search gives npos and the erase empties
        // the string, so ParseDouble gets an empty text.
        tolText.erase(0, tolText.find_first_not_of(" \t"));
        if (!ScriptValues::ParseDouble(tolText, e.tolerance) || e.tolerance < 0)
            return DataError(Quoted(tolText) + " is not a tolerance (a number, 0 or more)");
        text.erase(pm);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    }
    e.text = std::move(text);
    return e;
}

Result<bool> ScriptCompare::Compare(const Value& v, const TypeInfo* type, Op op, const Expected& expected,
                                    World* world) {
    const std::string& text = expected.text;
    std::vector<double> have, want;
    const bool enumType = type && type->kind == TypeKind::Enum;
    if (v.kind() == Value::Kind::Bool) {
        bool b;
        if (!ScriptValues::ParseBool(text, b)) return DataError(Quoted(text) + " is not true or false");
        if (op != Op::Eq && op != Op::Ne) return DataError("bools compare with == and != only");
        return Holds(v.AsBool(), op, b);
    }
    // An enum expected as a number skips the name lookup and goes on to the code below.
    if (enumType && !ScriptValues::ParseNumbers(text, want)) {
        const EnumValueInfo* e = type->FindEnumValue(text);
        if (!e) {
            std::vector<std::string> names;
            for (const EnumValueInfo& ev : type->enumValues) names.push_back(ev.name);
            return DataError(Quoted(text) + " is not a value of " + ScriptValues::TypeName(type) +
                             NameSuggestions::Hint(text, names));
        }
        if (op != Op::Eq && op != Op::Ne) return DataError("enum values compare by name with == and != only");
        return Holds(v.AsInt(), op, e->value);
    }
    if (ScriptValues::Numbers(v, have)) {
        if (!ScriptValues::ParseNumbers(text, want))
            return DataError(Quoted(text) + " is not " +
                             (have.size() == 1 ? "a number" : "a tuple such as (1, 2, 3)"));
        if (want.size() != have.size())
            return DataError("the value has " + std::to_string(have.size()) + " numbers, " + Quoted(text) +
                             " has " + std::to_string(want.size()));
        if (have.size() > 1 && op != Op::Eq && op != Op::Ne && op != Op::Near)
            return DataError("vectors compare with ==, != and ~= only");
        // Values of other kinds keep double precision: as floats, 16777217 and 16777216 would be
        // equal.
        const bool single = v.kind() == Value::Kind::Float || v.kind() == Value::Kind::Record;
        // (1, 2, 3) != (1, 2, 4) holds because one component differs. So the loop tests != as ==
        // and the answer is `any`; joining per-component != with `all` would demand that every
        // component differ.
        bool all = true, any = false;
        for (size_t i = 0; i < have.size(); ++i) {
            bool ok;
            if (op == Op::Near)
                ok = std::fabs(have[i] - want[i]) <= expected.tolerance;
            else if (single)  // a float is compared in single precision, so "0.6" matches 0.6f
                ok = Holds(static_cast<float>(have[i]), op == Op::Ne ? Op::Eq : op,
                           static_cast<float>(want[i]));
            else
                ok = Holds(have[i], op == Op::Ne ? Op::Eq : op, want[i]);
            all = all && ok;
            any = any || !ok;
        }
        return op == Op::Ne ? any : all;
    }
    if (op != Op::Eq && op != Op::Ne) return DataError("text compares with == and != only");
    // A None value counts as a reference when its type says so; other None values that get this
    // far compare as formatted text.
    if (v.kind() == Value::Kind::Object ||
        (v.IsNone() && type && (type->kind == TypeKind::Ref || type->kind == TypeKind::Object))) {
        // A reference: the object at a path, its name, or null.
        Object* target = v.AsObject();
        bool same;
        // Tested before the path lookup, so an object named "null" cannot be meant by that bare
        // name.
        if (text == "null" || text == "none") {
            same = target == nullptr;
        } else if (world && ObjectPath::Resolve(*world, text)) {
            SceneObject* o = *ObjectPath::Resolve(*world, text);
            auto* c = dynamic_cast<Component*>(target);
            same = target == o || (c && c->sceneObject() == o);
        } else {
            same = target && ScriptValues::Format(v, type) == text;
        }
        return op == Op::Ne ? !same : same;
    }
    return Holds(ScriptValues::Format(v, type), op, text);
}

}  // namespace platform
