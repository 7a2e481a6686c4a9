#include "Scripts/SaveSystem/ISaveable.h"

using namespace platform;

namespace RPG::SaveSystem {

Result<std::string> StateText(const Value& state) {
    switch (state.kind()) {
        case Value::Kind::None:
            return std::string();
        case Value::Kind::String:
            return state.AsString();
        case Value::Kind::Record: {
            const BoxedValue& box = state.AsRecord();
            if (!box.type || !box.data) return std::string();
            return Json::Write(box.type, box.data.get(), false);
        }
        default:
            // Plain numbers and lists have no record of their own; their text form is stored.
            return state.ToString();
    }
}

}  // namespace RPG::SaveSystem
