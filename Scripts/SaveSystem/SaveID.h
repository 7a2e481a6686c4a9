// `SaveID`: gives its scene object a persistent id, the key under which the save file keeps the
// records of the object's saveable components (and the id of a collected pickup). A blank id (empty
// or white space only) is replaced by a new random one when the component wakes: 32 lowercase
// hexadecimal digits. Any other id stays as designed, whatever its form; only `GenerateNewID`
// replaces it. At most one per object.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Core/Component.h"

namespace RPG::SaveSystem {

class SaveID : public platform::Behaviour {
    PLATFORM_OBJECT(SaveID, platform::Behaviour)
public:
    const std::string& Id() const { return id; }
    // Replaces the id with a new one unconditionally (for designers: a duplicated object).
    void GenerateNewID();

    static bool IsBlank(std::string_view text);

protected:
    void Awake() override;

private:
    std::string id;
};

}  // namespace RPG::SaveSystem
