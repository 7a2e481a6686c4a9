#include "Scripts/SaveSystem/ISaveable.h"

using namespace platform;

namespace RPG::SaveSystem {

JsonWriteResult StateText(const Value& state) {
    switch (state.kind()) {
        case Value::Kind::None:
            return {};
        case Value::Kind::String:
            return {state.AsString(), JsonError::None};
        case Value::Kind::Record: {
            const BoxedValue& box = state.AsRecord();
            if (!box.type || !box.data) return {};
            return Json::Write(box.type, box.data.get(), false);
        }
        default:
            // Plain numbers and lists have no record of their own; their text form is stored.
            return {state.ToString(), JsonError::None};
    }
}

}  // namespace RPG::SaveSystem
