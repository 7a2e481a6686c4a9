// `ISaveable`: the contract between the save manager and every saveable component. A component is
// saved when its class implements this interface and it sits on the same object as a `SaveID`.
//
// - `CaptureState()` gives the component's state now: a boxed state record (stored as its compact
//   JSON, see `SaveStateRecord`), a string (stored unchanged) or none (stored as "").
// - `RestoreState(state)` is handed the stored `jsonState` text ("" when the capture held nothing).
//   It answers false when the text could not be read as the component's state; the component has
//   then changed nothing, and the save manager reports it and goes on with the next record.
#pragma once

#include <string>

#include "Platform/Json/Json.h"
#include "Platform/Reflection/Value.h"

namespace RPG::SaveSystem {

class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual platform::Value CaptureState() = 0;
    virtual bool RestoreState(const platform::Value& state) = 0;
};

// A state record boxed for `CaptureState`.
template <class T>
platform::Value SaveStateRecord(const T& record) {
    return platform::ValueTraits<T>::To(record);
}

// The stored text of a captured state: "" for none, a string unchanged, a record as compact JSON.
// A record that cannot be written (a non-finite number, text that is not UTF-8) gives the error.
platform::Result<std::string> StateText(const platform::Value& state);

}  // namespace RPG::SaveSystem
